// The records a collision message carries to scripts. The engine fills them
// field by field, in this order, without running a constructor.
using System.Runtime.InteropServices;

#pragma warning disable 0649 // written by the engine

namespace DovedArizez
{
    // One point of a contact: where, the surface normal there, and the two
    // colliders as seen from the receiving object.
    [StructLayout(LayoutKind.Sequential)]
    public struct ContactPoint
    {
        internal Vector3 m_Point;
        internal Vector3 m_Normal;
        internal Collider m_ThisCollider;
        internal Collider m_OtherCollider;
    }

    // A contact report: the other body's velocity relative to the receiver,
    // the other rigid body (null for a static collider), the other collider
    // and the contact points.
    [StructLayout(LayoutKind.Sequential)]
    public class Collision
    {
        internal Vector3 m_RelativeVelocity;
        internal Rigidbody m_Rigidbody;
        internal Collider m_Collider;
        internal ContactPoint[] m_Contacts;
    }
}
