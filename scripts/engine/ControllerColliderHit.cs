// What a character controller's move touched, as "OnControllerColliderHit"
// carries it to scripts. The engine fills the fields in this order without
// running a constructor.
using System.Runtime.InteropServices;

#pragma warning disable 0649 // written by the engine

namespace DovedArizez
{
    [StructLayout(LayoutKind.Sequential)]
    public class ControllerColliderHit
    {
        internal CharacterController m_Controller;
        internal Collider m_Collider;
        internal Vector3 m_Point;
        internal Vector3 m_Normal;
        internal Vector3 m_MoveDirection;
        internal float m_MoveLength;
        internal int m_Push;
    }
}
