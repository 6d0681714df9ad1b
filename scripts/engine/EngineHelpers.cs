// Classes the engine calls by name rather than scripts, and the attributes it
// reads: script methods invoked by name, the components a script class
// requires, and the marks of the fields it serializes.
using System;
using System.Collections.Generic;
using System.Reflection;

namespace DovedArizez
{
    // Calls by name through the runtime's reflection, for when an argument does
    // not fit the method's parameter exactly. Exceptions reach the engine's
    // caller, which logs them.
    internal sealed class SetupCoroutine
    {
        // InvokeMethod | Public | NonPublic | Instance (0x134).
        const BindingFlags kInstance = BindingFlags.InvokeMethod | BindingFlags.Public | BindingFlags.NonPublic |
                                       BindingFlags.Instance;
        // InvokeMethod | Public | NonPublic | Static (0x138).
        const BindingFlags kStatic = BindingFlags.InvokeMethod | BindingFlags.Public | BindingFlags.NonPublic |
                                     BindingFlags.Static;

        public static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
                args = new object[] { variable };
            return behaviour.GetType().InvokeMember(name, kInstance, null, behaviour, args, null, null, null);
        }

        public static object InvokeStatic(Type klass, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
                args = new object[] { variable };
            return klass.InvokeMember(name, kStatic, null, null, args, null, null, null);
        }
    }

    // Questions the engine asks about script classes while it builds components.
    internal sealed class AttributeHelperEngine
    {
        public AttributeHelperEngine() {}

        // The component types the class and its bases below MonoBehaviour
        // require (each class's own types first), or null when none says so.
        // A class directly below MonoBehaviour with a single attribute gets
        // that attribute's three types, nulls included.
        public static Type[] GetRequiredComponents(Type klass)
        {
            List<Type> required = null;
            while (klass != null && klass != typeof(MonoBehaviour))
            {
                object[] attributes = klass.GetCustomAttributes(typeof(RequiredComponentsAttribute), false);
                for (int i = 0; i < attributes.Length; ++i)
                {
                    RequiredComponentsAttribute attribute = (RequiredComponentsAttribute)attributes[i];
                    if (required == null && attributes.Length == 1 && klass.BaseType == typeof(MonoBehaviour))
                        return new Type[] { attribute.m_Type0, attribute.m_Type1, attribute.m_Type2 };
                    if (required == null)
                        required = new List<Type>();
                    if (attribute.m_Type0 != null)
                        required.Add(attribute.m_Type0);
                    if (attribute.m_Type1 != null)
                        required.Add(attribute.m_Type1);
                    if (attribute.m_Type2 != null)
                        required.Add(attribute.m_Type2);
                }
                klass = klass.BaseType;
            }
            if (required == null)
                return null;
            return required.ToArray();
        }

        // True when the class or one of its bases below MonoBehaviour carries
        // EditModeScriptAttribute itself.
        public static bool CheckIsEditorScript(Type klass)
        {
            while (klass != null && klass != typeof(MonoBehaviour))
            {
                if (klass.GetCustomAttributes(typeof(EditModeScriptAttribute), false).Length != 0)
                    return true;
                klass = klass.BaseType;
            }
            return false;
        }
    }

    // The component types a script class needs on its game object: first,
    // second and third, each a type or null.
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public sealed class RequiredComponentsAttribute : Attribute
    {
        public Type m_Type0;
        public Type m_Type1;
        public Type m_Type2;

        public RequiredComponentsAttribute(Type requiredComponent) { m_Type0 = requiredComponent; }
        public RequiredComponentsAttribute(Type requiredComponent, Type requiredComponent2)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
        }
        public RequiredComponentsAttribute(Type requiredComponent, Type requiredComponent2, Type requiredComponent3)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
            m_Type2 = requiredComponent3;
        }
    }

    // Marks a script class that also runs outside play mode.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class EditModeScriptAttribute : Attribute
    {
        public EditModeScriptAttribute() {}
    }

    // A field the engine serializes although it is not public.
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class SerializeField : Attribute {}

    // Every field of the class is serialized, private ones included.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class SerializePrivateVariables : Attribute {}

    [AttributeUsage(AttributeTargets.Field)]
    public sealed class HideInInspector : Attribute {}

    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectOpaque : Attribute {}

    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectTransformsToLDR : Attribute {}
}
