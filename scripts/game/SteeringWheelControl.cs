// Stand-in for the steering-wheel control until the hall controls are built.
public class SteeringWheelControl : OnScreenControl {}
