using System;
using System.Runtime.InteropServices;

namespace DovedArizez
{
    // Every engine object a script sees. The native bridge reads and writes the
    // two fields in this order: the instance ID, then the native object's
    // address (zero when unbound or when the native object was destroyed).
    [StructLayout(LayoutKind.Sequential)]
    public class Object
    {
        private int m_InstanceID;
        private IntPtr m_CachedPtr;

        public int GetInstanceID() { return m_InstanceID; }

        public override bool Equals(object other) { return ReferenceEquals(this, other); }
        public override int GetHashCode() { return m_InstanceID; }
    }

    public class Component : Object {}
    public class Behaviour : Component {}
    public class MonoBehaviour : Behaviour {}
    public class ScriptableObject : Object {}
    public class GameObject : Object {}
    public class Transform : Component {}
    public class Camera : Behaviour {}
    public class Texture : Object {}
    public class Texture2D : Texture {}
    public class RenderTexture : Texture {}
    public class Mesh : Object {}
    public class Material : Object {}
    public class TextAsset : Object {}
    public class MonoScript : TextAsset {}

    public class DuzadException : SystemException
    {
        public DuzadException() {}
        public DuzadException(string message) : base(message) {}
        public DuzadException(string message, Exception inner) : base(message, inner) {}
    }

    [AttributeUsage(AttributeTargets.Field)]
    public sealed class SerializeField : Attribute {}

    [AttributeUsage(AttributeTargets.Class)]
    public sealed class SerializePrivateVariables : Attribute {}

    [AttributeUsage(AttributeTargets.Field)]
    public sealed class HideInInspector : Attribute {}

    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectOpaque : Attribute {}

    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectTransformsToLDR : Attribute {}
}
