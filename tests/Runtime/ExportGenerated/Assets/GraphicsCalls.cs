// Declarations of the graphics, screen and GUI internal calls as the test
// scripts call them, and the records and classes the engine reads by field
// name, declared with the layout the engine interface gives them.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace BindingTestValues
{
    [StructLayout(LayoutKind.Sequential)] public struct V4 { public float x, y, z, w; }
    [StructLayout(LayoutKind.Sequential)] public struct C32 { public byte r, g, b, a; }
    [StructLayout(LayoutKind.Sequential)] public struct BW { public float w0, w1, w2, w3; public int i0, i1, i2, i3; }
    [StructLayout(LayoutKind.Sequential)] public struct B { public V3 center, extents; }
    [StructLayout(LayoutKind.Sequential)] public struct RC { public float x, y, width, height; public RC(float a, float b, float c, float d) { x = a; y = b; width = c; height = d; } }
}

namespace DovedArizez
{
    using BindingTestValues;

    [StructLayout(LayoutKind.Sequential)]
    public struct CombineInstance { public object m_Mesh; public int m_SubMeshIndex; public M m_Transform; }

    [StructLayout(LayoutKind.Sequential)]
    public struct InternalDrawTextureArguments
    {
        public RC screenRect; public object texture; public RC sourceRect;
        public int leftBorder, rightBorder, topBorder, bottomBorder; public C32 color; public object mat;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Internal_DrawArguments { public object image; public IntPtr style; public RC position; }

    [StructLayout(LayoutKind.Sequential)]
    public struct Internal_DrawWithTextSelectionArguments
    {
        public IntPtr style; public object image; public RC position; public int firstPos, lastPos;
        public C cursorColor, selectionColor;
    }

    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyleState { public object m_Background; public C m_TextColor = new C(0, 0, 0, 1); }

    [StructLayout(LayoutKind.Sequential)]
    public sealed class RectOffset
    {
        public int m_Left, m_Right, m_Top, m_Bottom;
        public RectOffset(int l, int r, int t, int b) { m_Left = l; m_Right = r; m_Top = t; m_Bottom = b; }
    }

    // The event the clip calls copy in and out: the engine's input event.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        public int m_Type;
        public float m_MousePositionX, m_MousePositionY, m_DeltaX, m_DeltaY;
        public int m_Button, m_Modifiers;
        public float m_Pressure;
        public int m_ClickCount;
        public ushort m_Character;
        public short m_KeyCode;
        public IntPtr m_CommandName;
    }

    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyle
    {
        public IntPtr m_Ptr;
        public string m_Name = "";
        public GUIStyleState m_Normal = new GUIStyleState(), m_Hover = new GUIStyleState(), m_Active = new GUIStyleState(),
            m_Focused = new GUIStyleState(), m_OnNormal = new GUIStyleState(), m_OnHover = new GUIStyleState(),
            m_OnActive = new GUIStyleState(), m_OnFocused = new GUIStyleState();
        public RectOffset m_Border = new RectOffset(0, 0, 0, 0), m_Padding = new RectOffset(0, 0, 0, 0),
            m_Margin = new RectOffset(0, 0, 0, 0), m_Overflow = new RectOffset(0, 0, 0, 0);
        public object m_Font;
        public int m_ImagePosition, m_Alignment;
        public bool m_WordWrap;
        public int m_TextClipping = 1;
        public V2 m_ContentOffset, m_ClipOffset;
        public float m_FixedWidth, m_FixedHeight;
        public int m_FontSize, m_FontStyle;
        public bool m_StretchWidth = true, m_StretchHeight;

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Init(GUIStyle style);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Cleanup(GUIStyle style);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Internal_ApplyToCache(GUIStyle style);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float Internal_GetLineHeight(IntPtr style);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float Internal_CalcHeight(IntPtr style, string text, object image, float width);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Internal_CalcSize(IntPtr style, string text, object image, out V2 size);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Internal_Draw(ref Internal_DrawArguments arguments, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Internal_DrawWithTextSelection(ref Internal_DrawWithTextSelectionArguments arguments, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus, bool drawAsComposition);
    }

    public static class Mesh
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_vertexCount(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_vertices(object self, V3[] vertices);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern V3[] get_vertices(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern V3[] get_normals(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern V2[] get_uv(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_uv(object self, V2[] uv);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern C32[] get_colors32(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_subMeshCount(object self, int count);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_subMeshCount(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_triangles(object self, int[] triangles);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int[] get_triangles(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetTriangles(object self, int[] triangles, int submesh);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int[] GetTriangles(object self, int submesh);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetTriangleStrip(object self, int[] strip, int submesh);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int[] GetTriangleStrip(object self, int submesh);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CombineMeshes(object self, CombineInstance[] combine, bool mergeSubMeshes, bool useMatrices);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_get_bounds(object self, out B bounds);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_boneWeights(object self, BW[] weights);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern BW[] get_boneWeights(object self);
    }

    public static class MeshFilter
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_sharedMesh(object self, object mesh);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object get_sharedMesh(object self);
    }

    public static class Renderer
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_sharedMaterial(object self, object material);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object get_sharedMaterial(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object get_material(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object[] get_materials(object self);
    }

    public static class SkinnedMeshRenderer
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_bones(object self, object[] bones);
    }

    public static class Texture
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetNativeTextureID(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int Internal_GetWidth(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int Internal_GetHeight(object self);
    }

    // A managed texture as the engine binds it: instance ID, then the native pointer.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Texture2D
    {
        public int m_InstanceID;
        public IntPtr m_CachedPtr;
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Internal_Create(Texture2D self, int width, int height, int format, bool mipmap, bool linear);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_CALL_SetPixel(object self, int x, int y, ref C color);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetPixels(object self, int x, int y, int blockWidth, int blockHeight, C[] colors, int miplevel);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Apply(object self, bool updateMipmaps, bool makeNoLongerReadable);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern byte[] EncodeToPNG(object self);
    }

    public static class Material
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern C GetColor(object self, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_CALL_SetColor(object self, string name, ref C color);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool HasProperty(object self, string name);
    }

    public static class Shader
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object Find(string name);
    }

    public static class Graphics
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DrawTexture(ref InternalDrawTextureArguments arguments);
    }

    public static class Screen
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_autorotateToPortrait(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_autorotateToPortrait();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_autorotateToPortraitUpsideDown();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_autorotateToLandscapeLeft(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_autorotateToLandscapeLeft();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_autorotateToLandscapeRight();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_width();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_height();
    }

    public static class GUIElement
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool INTERNAL_CALL_HitTest(object self, ref V3 position, object camera);
    }

    public static class GUITexture
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_set_pixelInset(object self, ref RC inset);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_get_color(object self, out C color);
    }

    public static class GUIText
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object get_material(object self);
    }

    public static class GUIUtility
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_systemCopyBuffer(string text);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string get_systemCopyBuffer();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object Internal_LoadSkin(int mode);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetHasKeyboardControl(bool value, int id);
    }

    public static class GUI
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_usePageScrollbars();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void set_depth(int depth);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_depth();
    }

    public static class GUISettings
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float Internal_GetCursorFlashSpeed();
    }

    public static class GUIClip
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Begin(Event evt, int eventType);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void End(int eventType);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Pop(Event evt, int eventType);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_CALL_Push(Event evt, int eventType, ref RC screenRect, ref V2 scrollOffset, ref V2 renderOffset, bool resetOffset);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void INTERNAL_CALL_SetMatrix(Event evt, int eventType, ref M matrix);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern M GetMatrix();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern RC get_visibleRect();
    }

    public static class IDList
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ResetIdx(IntPtr list);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int CalculateNextFromHintList(IntPtr list, int hint);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Internal_SkipToControlID(IntPtr list, int id);
    }

    public static class iPhone
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int get_generation();
    }
}
