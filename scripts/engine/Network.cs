// The script-side records of the network layer. Scripts can mark methods
// as remote procedures and receive what the engine fills in for a call or a
// state message; this build has no script-facing networking operations, so
// these types carry only their fields. NetworkPlayer, NetworkViewID and
// NetworkMessageInfo have the layout of the engine's own records, which are
// copied into them as they are.
using System;

namespace DovedArizez
{
    // Marks a script method that the network may call by name.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = false)]
    public sealed class RPC : Attribute {}

    // A player by its number (the server is 0).
    public struct NetworkPlayer
    {
        internal int index;
    }

    // The identifier of a network view: the level prefix of a scene
    // identifier, the number, and the kind (1 scene, 0 allocated).
    public struct NetworkViewID
    {
        internal uint a;
        internal uint b;
        internal uint c;
    }

    // What arrived with a call or a state message: the time it was sent in
    // seconds, its sender and the view it is for.
    public struct NetworkMessageInfo
    {
        internal double m_TimeStamp;
        internal NetworkPlayer m_Sender;
        internal NetworkViewID m_ViewID;
    }

    // The state a view packs or unpacks in OnSerializeNetworkView; it stands
    // for the engine's packer during that call only.
    public sealed class BitStream
    {
        internal IntPtr m_Ptr;
    }
}
