// Declarations of the engine's internal calls as the test scripts call
// them: every instance call takes its receiver as an explicit first
// argument, engine objects are plain objects. This assembly does not
// reference DovedArizez.dll, so its classes may carry the engine's names.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace BindingTestValues
{
    [StructLayout(LayoutKind.Sequential)] public struct V2 { public float x, y; }
    [StructLayout(LayoutKind.Sequential)] public struct V3 { public float x, y, z; public V3(float a, float b, float c) { x = a; y = b; z = c; } }
    [StructLayout(LayoutKind.Sequential)] public struct Q { public float x, y, z, w; public Q(float a, float b, float c, float d) { x = a; y = b; z = c; w = d; } }
    [StructLayout(LayoutKind.Sequential)] public struct M
    {
        public float m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33;
    }
    [StructLayout(LayoutKind.Sequential)] public struct R { public V3 origin, direction; }
    [StructLayout(LayoutKind.Sequential)] public struct C { public float r, g, b, a; public C(float x, float y, float z, float w) { r = x; g = y; b = z; a = w; } }
    [StructLayout(LayoutKind.Sequential)] public struct TouchRecord { public int fingerId; public V2 position, deltaPosition; public float deltaTime; public int tapCount, phase; }
}

namespace DovedArizez
{
    using BindingTestValues;

    public static class Object
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string get_name(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_name(object self, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string ToString(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool CompareBaseObjects(object a, object b);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DestroyImmediate(object o, bool allowAssets);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object Internal_CloneSingle(object o);
    }

    public static class Component
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object get_gameObject(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object get_transform(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object get_light(object self);
    }

    public static class GameObject
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object Find(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object FindGameObjectWithTag(string tag);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object[] FindGameObjectsWithTag(string tag);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string get_tag(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_tag(object self, string tag);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool CompareTag(object self, string tag);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_layer(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_layer(object self, int layer);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_active(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_active(object self, bool active);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object get_transform(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object AddComponent(object self, string className);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object GetComponentByName(object self, string className);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SendMessage(object self, string name, object value, int options);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object CreatePrimitive(int kind);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SampleAnimation(object self, object clip, float time);
    }

    public static class Transform
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object GetChild(object self, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_childCount(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsChildOf(object self, object other);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_set_localRotation(object self, ref Q value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_get_localRotation(object self, out Q value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_get_position(object self, out V3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_set_position(object self, ref V3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_CALL_LookAt(object self, ref V3 target, ref V3 up);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_CALL_RotateAroundLocal(object self, ref V3 axis, float angle);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DetachChildren(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object get_parent(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_parent(object self, object parent);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object Find(object self, string path);
    }

    public static class Application
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Quit();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CancelQuit();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void OpenURL(string url);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CaptureScreenshot(string name, int superSize);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool CanStreamedLevelBeLoaded(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float GetStreamProgressForLevel(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool HasUserAuthorization(int modes);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string get_duzadVersion();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_platform();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_isEditor();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Internal_ExternalCall(string script);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string get_absoluteURL();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string get_srcValue();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_isLoadingLevel();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool CanStreamedLevelBeLoadedByName(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object LoadLevelAsync(string name, int index, bool additive, bool mustCompleteNextFrame);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_backgroundLoadingPriority();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_backgroundLoadingPriority(int priority);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object RequestUserAuthorization(int modes);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetUserAuthorizationRequestMode_Internal();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ReplyToUserAuthorizationRequest(bool reply, bool remember);
    }

    public static class AsyncOperation
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void InternalDestroy(object self);
    }

    public static class PlayerPrefs
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool TrySetInt(string key, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool TrySetSetString(string key, string value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetInt(string key, int defaultValue);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetString(string key, string defaultValue);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool HasKey(string key);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DeleteKey(string key);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Save();
    }

    public static class LayerMask
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int NameToLayer(string name);
    }

    public static class Debug
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Internal_Log(int level, string message, object context);
    }

    public static class Input
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool GetKeyInt(int code);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool GetMouseButton(int button);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool GetMouseButtonDown(int button);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool GetMouseButtonUp(int button);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_touchCount();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern TouchRecord GetTouch(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern V3 get_mousePosition();
    }

    public static class Time
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_time();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_frameCount();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_fixedDeltaTime();
    }

    public static class Random
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_seed(int seed);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_value();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float Range(float min, float max);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int RandomRangeInt(int min, int max);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern V2 GetRandomUnitCircle();
    }

    public static class Quaternion
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Q INTERNAL_CALL_AngleAxis(float angle, ref V3 axis);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Q INTERNAL_CALL_FromToRotation(ref V3 from, ref V3 to);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Q INTERNAL_CALL_LookRotation(ref V3 forward, ref V3 up);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Q INTERNAL_CALL_Inverse(ref Q rotation);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern V3 INTERNAL_CALL_Internal_ToEulerRad(ref Q rotation);
    }

    public static class Mathf
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int ClosestPowerOfTwo(int value);
    }

    public static class Matrix4x4
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern M INTERNAL_CALL_Inverse(ref M matrix);
    }

    public static class Camera
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object get_main();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_nearClipPlane(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_nearClipPlane(object self, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_farClipPlane(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_farClipPlane(object self, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_orthographicSize(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_orthographicSize(object self, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_orthographic(object self, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_pixelWidth(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float get_pixelHeight(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_get_projectionMatrix(object self, out M value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_set_projectionMatrix(object self, ref M value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_CALL_ResetProjectionMatrix(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_get_worldToCameraMatrix(object self, out M value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_CALL_ResetWorldToCameraMatrix(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_CALL_ResetAspect(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_CALL_WorldToScreenPoint(object self, ref V3 position, out V3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_CALL_WorldToViewportPoint(object self, ref V3 position, out V3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_CALL_ScreenToWorldPoint(object self, ref V3 position, out V3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_CALL_ViewportToWorldPoint(object self, ref V3 position, out V3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_CALL_ScreenPointToRay(object self, ref V3 position, out R value);
    }

    public static class Light
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_get_color(object self, out C value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_set_color(object self, ref C value);
    }

}

// Runs a call and describes its outcome: the value, or the exception's
// class and message.
public static class Probe
{
    public static string Run(Func<object> call)
    {
        try
        {
            object result = call();
            return result == null ? "null" : result.ToString();
        }
        catch (Exception e)
        {
            return e.GetType().FullName + ": " + e.Message;
        }
    }
}
