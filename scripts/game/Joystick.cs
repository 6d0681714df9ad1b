// Stand-in for the touch joystick until the hall controls are built.
public class Joystick : OnScreenControl {}
