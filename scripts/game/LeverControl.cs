// Stand-in for the lever control until the hall controls are built.
public class LeverControl : OnScreenControl {}
