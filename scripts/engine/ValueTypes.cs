using System.Runtime.InteropServices;

namespace DovedArizez
{
    // Value types copied in place between scripts and the engine; their
    // layouts match the engine's types field for field. The maths and
    // geometry types live in Math/.
    [StructLayout(LayoutKind.Sequential)]
    public struct Particle
    {
        public Vector3 position, velocity;
        public float energy, startEnergy, size, rotation, angularVelocity;
        public Color color;
    }
    [StructLayout(LayoutKind.Sequential)] public struct CacheIndex { public string name; public int bytesUsed; public int expires; }
}
