// The engine classes that game objects and components hand out by kind
// (GameObject.rigidbody, Component.audio, ...), that scripts name in
// component queries, and the rest of the wrapper class tree. Each is the
// managed wrapper of its native class, placed in the class tree below the
// wrapper of its native base; their members come with the subsystems that
// own them.
namespace DovedArizez
{
    public class AudioSource : Behaviour {}
    public class ConstantForce : Behaviour {}
    public class NetworkView : Behaviour {}
    public class GUIElement : Behaviour {}
    public class GUIText : GUIElement {}
    public class GUITexture : GUIElement {}
    public class Joint : Component {}
    public class HingeJoint : Joint {}
    public class ParticleEmitter : Component {}
    public class AudioClip : Object {}
}
