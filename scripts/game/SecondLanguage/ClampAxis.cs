// The rotation axis an AxisAngleClamp limits.
public enum ClampAxis
{
    X = 0,
    Y = 1,
    Z = 2,
}
