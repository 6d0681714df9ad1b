// The game's session component of the second analytics package: the
// device address the package asks for is the package's own native call.
public class AnalyticsSessionComponent : AnalyticsPackageSession
{
    public override string GetDeviceAddress() { return NativeDeviceAddress(); }
}
