// An on-screen button: held down (active) from press to release, tap or
// release off it; its method runs on a tap unless whenToInvoke says else.
public class UIButton : UIControlBase
{
}
