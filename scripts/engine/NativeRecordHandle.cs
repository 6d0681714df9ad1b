// The managed handle of a record the engine owns that is not an engine
// object (an animation state, for one). The engine writes the record's
// address into the one field and clears it to zero when the record goes
// away; a handle whose record is gone compares equal to null.
using System;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    [StructLayout(LayoutKind.Sequential)]
    public class NativeRecordHandle
    {
        internal IntPtr m_Ptr;

        public NativeRecordHandle() {}

        public static bool operator ==(NativeRecordHandle x, NativeRecordHandle y)
        {
            object lhs = x;
            object rhs = y;
            if (lhs == null && rhs == null)
                return true;
            if (rhs == null)
                return x.m_Ptr == IntPtr.Zero;
            if (lhs == null)
                return y.m_Ptr == IntPtr.Zero;
            return x.m_Ptr == y.m_Ptr;
        }

        public static bool operator !=(NativeRecordHandle x, NativeRecordHandle y) { return !(x == y); }

        public override bool Equals(object other) { return (other as NativeRecordHandle) == this; }

        public override int GetHashCode() { return unchecked((int)m_Ptr.ToInt64()); }
    }
}
