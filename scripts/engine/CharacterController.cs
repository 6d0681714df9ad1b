using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public class CharacterController : Collider
    {
        // Moves the controller, sliding along what it meets; the result is the
        // collision flags of the move (a bit set).
        public int Move(Vector3 motion) { return INTERNAL_CALL_Move(this, ref motion); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Move(CharacterController self, ref Vector3 motion);

        public extern bool isGrounded { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Vector3 velocity { get { Vector3 value; INTERNAL_get_velocity(out value); return value; } }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_velocity(out Vector3 value);
    }
}
