// The engine classes that game objects and components hand out by kind
// (GameObject.rigidbody, Component.audio, ...), that scripts name in
// component queries, and the rest of the wrapper class tree. Each is the
// managed wrapper of its native class, placed in the class tree below the
// wrapper of its native base; their members come with the subsystems that
// own them.
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public class ConstantForce : Behaviour {}
    public class NetworkView : Behaviour {}
    // The engine's screen-space GUI components (text and texture overlays).
    public class GUIElement : Behaviour
    {
        // Whether the screen point lies on the element.
        public bool HitTest(Vector3 screenPosition) { return INTERNAL_CALL_HitTest(this, ref screenPosition, null); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_HitTest(GUIElement self, ref Vector3 screenPosition, Camera camera);
    }
    public class GUIText : GUIElement
    {
        // The text's own material instance, made on first use and kept.
        public extern Material material { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
    public class GUITexture : GUIElement
    {
        public Color color
        {
            get { Color value; INTERNAL_get_color(out value); return value; }
            set { INTERNAL_set_color(ref value); }
        }

        public extern Texture texture
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Rect pixelInset
        {
            get { Rect value; INTERNAL_get_pixelInset(out value); return value; }
            set { INTERNAL_set_pixelInset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_color(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_color(ref Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_pixelInset(out Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_pixelInset(ref Rect value);
    }
    public class Joint : Component {}
    public class HingeJoint : Joint {}
    public class ParticleEmitter : Component {}
}
