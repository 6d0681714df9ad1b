// A hall object that opens the hall's full-screen panel (screen six) when
// the player enters it, in place of the base's entry.
public class PanelHallObject : HallObjectBase
{
    public override void OnHallObjectEnter()
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall != null)
            hall.SetState(ArcadeSceneController.StateEnum.ScreenSix);
        isEntered = true;
    }

    public override void OnHallObjectExit() { isEntered = false; }
}
