using System;
using System.Runtime.CompilerServices;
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

    public class Behaviour : Component
    {
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }

    // The managed side of a script component. The engine binds the instance
    // to its native component when the component is created.
    public class MonoBehaviour : Behaviour
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Invoke(string methodName, float time);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InvokeRepeating(string methodName, float time, float repeatRate);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CancelInvoke(string methodName);
        public void CancelInvoke() { Internal_CancelInvokeAll(); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_CancelInvokeAll();

        public Coroutine StartCoroutine(string methodName) { return StartCoroutine(methodName, null); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Coroutine StartCoroutine(string methodName, object value);
        public Coroutine StartCoroutine(System.Collections.IEnumerator routine) { return StartCoroutine_Auto(routine); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Coroutine StartCoroutine_Auto(System.Collections.IEnumerator routine);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopCoroutine(string methodName);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopAllCoroutines();
    }
    public class ScriptableObject : Object {}
    public class GameObject : Object {}
    public class Transform : Component {}
    public class Camera : Behaviour {}
    public class Collider : Component {}

    // A contact report; the engine creates it without running a constructor.
    public class Collision {}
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
