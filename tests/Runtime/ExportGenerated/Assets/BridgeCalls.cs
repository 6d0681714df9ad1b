// Declarations of the download, text, physics, animation, resource, system
// and audio calls as the test scripts call them (the receiver first, engine
// objects as plain objects), and the records they exchange.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace BindingTestValues
{
    // A handle object: the native pointer in its first field.
    [StructLayout(LayoutKind.Sequential)] public sealed class Handle { public IntPtr ptr; }
    [StructLayout(LayoutKind.Sequential)] public struct Hit
    {
        public V3 point, normal; public int face; public float distance; public V2 uv; public object collider;
    }
    [StructLayout(LayoutKind.Sequential)] public struct Key
    {
        public float time, value, inTangent, outTangent;
        public Key(float t, float v) { time = t; value = v; inTangent = 0; outTangent = 0; }
    }
}

namespace DovedArizez
{
    using BindingTestValues;

    public static class WWW
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void InitWWW(object self, string url, byte[] postData, string[] headers);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DestroyWWW(object self, bool cancel);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string get_url(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_isDone(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string get_error(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern byte[] get_bytes(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object GetTexture(object self, bool markNonReadable);
    }

    public static class TextAsset
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string get_text(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern byte[] get_bytes(object self);
    }

    public static class Physics
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool INTERNAL_CALL_Internal_Raycast(ref V3 origin, ref V3 direction, ref Hit hit, float distance, int layerMask);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool INTERNAL_CALL_Internal_CapsuleCast(ref V3 point1, ref V3 point2, float radius, ref V3 direction, ref Hit hit, float distance, int layerMask);
    }

    public static class Collider
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object get_attachedRigidbody(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool INTERNAL_CALL_Internal_Raycast(object self, ref R ray, out Hit hit, float distance);
    }

    public static class Rigidbody
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_constraints(object self, int flags);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_isKinematic(object self, bool kinematic);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_CALL_AddForce(object self, ref V3 force, int mode);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_get_velocity(object self, out V3 velocity);
    }

    public static class Animation
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetStateCount(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object GetStateAtIndex(object self, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object GetState(object self, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool Play(object self, string name, int mode);
    }

    public static class AnimationState
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string get_name(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_speed(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_normalizedTime(object self, float time);
    }

    public static class AnimationCurve
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Init(object self, Key[] keys);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_preWrapMode(object self, int mode);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_preWrapMode(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_postWrapMode(object self, int mode);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_postWrapMode(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SmoothTangents(object self, int index, float weight);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Array GetKeys(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Key GetKey_Internal(object self, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetKeys(object self, Key[] keys);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_length(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RemoveKey(object self, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int AddKey(object self, float time, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float Evaluate(object self, float time);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Cleanup(object self);
    }

    public static class AnimationEvent
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Destroy(object self);
    }

    public static class AssetBundleCreateRequest
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object get_assetBundle(object self);
    }

    public static class Resources
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object Load(string path, Type type);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object UnloadUnusedAssets();
    }

    public static class SystemInfo
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string get_deviceName();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string get_deviceModel();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string get_operatingSystem();
    }

    public static class AudioSource
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Play(object self, ulong delay);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void PlayOneShot(object self, object clip, float volumeScale);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_clip(object self, object clip);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_volume(object self, float volume);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_volume(object self);
    }

    public static class AudioClip
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object Construct_Internal();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Init_Internal(object self, string name, int lengthSamples, int channels, int frequency, bool threeD, bool stream);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetData(object self, float[] data, int offsetSamples);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void GetData(object self, float[] data, int offsetSamples);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_channels(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_samples(object self);
    }
}
