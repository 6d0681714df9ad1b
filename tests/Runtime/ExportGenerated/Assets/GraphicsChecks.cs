// The checks of the graphics, screen and GUI bindings, each answering one
// text.
using System;
using System.Globalization;
using BindingTestValues;
using DovedArizez;
using Object = DovedArizez.Object;

public static partial class Checks
{
    static string Ints(int[] values) { return values == null ? "null" : string.Join(",", values); }
    static int[] Range(int count) { int[] a = new int[count]; for (int i = 0; i < count; ++i) a[i] = i % 3; return a; }

    // 65535 vertices are taken; 65536 are refused before the receiver is
    // looked at, so a destroyed mesh raises nothing either.
    public static string VertexLimits(object mesh, object destroyed)
    {
        Mesh.set_vertices(mesh, new V3[65535]);
        string s = Mesh.get_vertexCount(mesh) + "|";
        Mesh.set_vertices(mesh, new V3[65536]);
        s += Mesh.get_vertexCount(mesh) + "|";
        s += Probe.Run(() => { Mesh.set_vertices(destroyed, new V3[65536]); return "refused"; }) + "|";
        s += Probe.Run(() => { Mesh.set_vertices(destroyed, new V3[3]); return "set"; });
        return s;
    }

    // Channels: positions read back; normals, UVs and colours missing are
    // empty arrays; a null array counts as empty.
    public static string Channels(object mesh)
    {
        V3[] vertices = new V3[] { new V3(1, 2, 3), new V3(4, 5, 6), new V3(7, 8, 9) };
        Mesh.set_vertices(mesh, vertices);
        V3[] back = Mesh.get_vertices(mesh);
        V2[] uv = new V2[3]; uv[1].x = 0.5f; uv[2].y = 0.25f;
        string s = back.Length + ":" + back[2].x + "," + back[2].y + "," + back[2].z + "|" +
                   (Mesh.get_normals(mesh) == null ? "null" : Mesh.get_normals(mesh).Length.ToString()) + "|" +
                   Mesh.get_uv(mesh).Length + "|" + Mesh.get_colors32(mesh).Length + "|";
        Mesh.set_uv(mesh, uv);
        V2[] uvBack = Mesh.get_uv(mesh);
        V3[] again = Mesh.get_vertices(mesh);
        s += uvBack.Length + ":" + uvBack[1].x + "," + uvBack[2].y + "|" + again[1].y + "|";
        Mesh.set_uv(mesh, null);
        s += Mesh.get_uv(mesh).Length;
        return s;
    }

    public static string Triangles(object mesh)
    {
        Mesh.set_vertices(mesh, new V3[6]);
        Mesh.set_subMeshCount(mesh, 3);
        string s = Mesh.get_subMeshCount(mesh) + "|";
        Mesh.set_triangles(mesh, new int[] { 0, 1, 2 });
        s += Mesh.get_subMeshCount(mesh) + ":" + Ints(Mesh.get_triangles(mesh)) + "|";
        Mesh.SetTriangles(mesh, Range(7), 0);
        s += Ints(Mesh.get_triangles(mesh)) + "|";
        Mesh.SetTriangleStrip(mesh, new int[] { 0, 1, 2, 3, 4, 5, 0 }, 0);
        s += Ints(Mesh.GetTriangleStrip(mesh, 0)) + "|" + Mesh.GetTriangles(mesh, 0).Length + "|";
        Mesh.SetTriangles(mesh, new int[] { 0, 1, 2 }, 0);
        s += Mesh.GetTriangleStrip(mesh, 0).Length + "|" + Mesh.GetTriangleStrip(mesh, 9).Length;
        return s;
    }

    // Two meshes and an element without a mesh: the two are combined.
    public static string Combine(object target, object a, object b)
    {
        CombineInstance[] parts = new CombineInstance[3];
        M identity = new M(); identity.m00 = identity.m11 = identity.m22 = identity.m33 = 1;
        M moved = identity; moved.m03 = 10;
        parts[0].m_Mesh = a; parts[0].m_Transform = identity;
        parts[1].m_Mesh = null; parts[1].m_Transform = identity;
        parts[2].m_Mesh = b; parts[2].m_Transform = moved;
        Mesh.CombineMeshes(target, parts, true, true);
        V3[] v = Mesh.get_vertices(target);
        string s = v.Length + ":" + v[v.Length - 1].x + "|" + Mesh.get_triangles(target).Length + "|";
        s += Probe.Run(() => { Mesh.CombineMeshes(null, parts, true, true); return "combined"; });
        return s;
    }

    public static string Bones(object renderer, object bone)
    {
        SkinnedMeshRenderer.set_bones(renderer, new object[] { bone, null });
        return Probe.Run(() => { SkinnedMeshRenderer.set_bones(null, new object[] { bone }); return "set"; });
    }

    // A renderer without slots gets one; its material copies are made once.
    public static string Materials(object renderer, object shared, object full)
    {
        string s = (Renderer.get_sharedMaterial(renderer) == null) + "|";
        object copy = Renderer.get_material(renderer);
        s += Object.get_name(copy) + "|" + Object.CompareBaseObjects(Renderer.get_sharedMaterial(renderer), copy) + "|";
        Renderer.set_sharedMaterial(full, shared);
        object[] first = Renderer.get_materials(full);
        object[] second = Renderer.get_materials(full);
        s += first.Length + "|" + Object.get_name(first[0]) + "|" +
             (Object.CompareBaseObjects(first[0], second[0]) && Object.CompareBaseObjects(first[2], second[2])) + "|" +
             Object.CompareBaseObjects(first[0], first[1]);
        return s;
    }

    public static string SetSharedMaterial(object renderer, object material)
    {
        Renderer.set_sharedMaterial(renderer, material);
        return Object.CompareBaseObjects(Renderer.get_sharedMaterial(renderer), material) + "";
    }

    public static string Primitives()
    {
        object cube = GameObject.CreatePrimitive(3);
        object capsule = GameObject.CreatePrimitive(2);
        return Object.get_name(cube) + "|" + (GameObject.GetComponentByName(cube, "MeshFilter") != null) + "," +
               (GameObject.GetComponentByName(cube, "BoxCollider") != null) + "," +
               (GameObject.GetComponentByName(cube, "MeshRenderer") != null) + "|" + Object.get_name(capsule) + "," +
               (GameObject.GetComponentByName(capsule, "CapsuleCollider") != null) + "|" +
               Probe.Run(() => GameObject.CreatePrimitive(5)) + "|" + Probe.Run(() => GameObject.CreatePrimitive(-1));
    }

    // Creating textures: too wide is refused with the exception, the widest
    // allowed is made.
    public static string CreateTextures()
    {
        Texture2D tooWide = new Texture2D();
        string s = Probe.Run(() => { Texture2D.Internal_Create(tooWide, 10001, 1, 1, false, false); return "made"; }) + "|";
        Texture2D widest = new Texture2D();
        Texture2D.Internal_Create(widest, 10000, 1, 1, false, false);
        s += Texture.Internal_GetWidth(widest) + "x" + Texture.Internal_GetHeight(widest) + "|" + tooWide.m_InstanceID;
        return s;
    }

    public static object NewTexture(int width, int height, int format)
    {
        Texture2D texture = new Texture2D();
        Texture2D.Internal_Create(texture, width, height, format, false, false);
        return texture;
    }

    // A short colour array for a block writes nothing and raises nothing.
    public static string Pixels(object texture)
    {
        C red = new C(1, 0, 0, 1);
        string s = Probe.Run(() => { Texture2D.SetPixels(texture, 0, 0, 2, 2, new C[] { red, red, red }, 0); return "ok"; }) + "|";
        Texture2D.INTERNAL_CALL_SetPixel(texture, 1, 1, ref red);
        byte[] png = Texture2D.EncodeToPNG(texture);
        return s + (png != null && png.Length > 8 && png[1] == (byte)'P');
    }

    // After giving up readability every pixel call raises.
    public static string Unreadable(object texture)
    {
        C red = new C(1, 0, 0, 1);
        Texture2D.Apply(texture, true, true);
        return Probe.Run(() => { Texture2D.INTERNAL_CALL_SetPixel(texture, 0, 0, ref red); return "set"; }) + "|" +
               Probe.Run(() => Texture2D.EncodeToPNG(texture)) + "|" +
               Probe.Run(() => { Texture2D.Apply(texture, false, false); return "applied"; });
    }

    public static string NativeID(object texture)
    {
        return Texture.GetNativeTextureID(texture).ToString();
    }

    public static string EncodeUnsupported(object texture)
    {
        return Probe.Run(() => Texture2D.EncodeToPNG(texture));
    }

    public static string MaterialColors(object material, string longName, string accented)
    {
        C a = new C(0.25f, 0.5f, 0.75f, 1), b = new C(1, 0.5f, 0, 0.5f);
        C unknown = Material.GetColor(material, "_NoSuchColor");
        Material.INTERNAL_CALL_SetColor(material, longName, ref a);
        Material.INTERNAL_CALL_SetColor(material, accented, ref b);
        C none = Material.GetColor(material, null);
        return unknown.r + "," + unknown.g + "," + unknown.b + "," + unknown.a + "|" + none.a + "|" +
               Material.HasProperty(material, null) + "|" + Material.GetColor(material, longName).g + "|" +
               Material.GetColor(material, accented).a;
    }

    public static string DrawNullTexture()
    {
        InternalDrawTextureArguments args = new InternalDrawTextureArguments();
        args.screenRect = new RC(0, 0, 10, 10);
        args.sourceRect = new RC(0, 0, 1, 1);
        return Probe.Run(() => { Graphics.DrawTexture(ref args); return "drawn"; });
    }

    public static string ShaderNames()
    {
        return Probe.Run(() => Shader.Find("No such shader")) + "|" + Probe.Run(() => Shader.Find(null));
    }

    public static string Autorotation()
    {
        bool before = Screen.get_autorotateToLandscapeLeft();
        Screen.set_autorotateToPortrait(false);
        return Screen.get_autorotateToPortrait() + "|" + Screen.get_autorotateToPortraitUpsideDown() + "|" +
               (Screen.get_autorotateToLandscapeLeft() == before) + "|" + Screen.get_autorotateToLandscapeRight() + "|" +
               Screen.get_width() + "x" + Screen.get_height();
    }

    public static string HitTests(object element, object camera, float left, float right, float y)
    {
        V3 atLeft = new V3(left, y, 0), atRight = new V3(right, y, 5), inside = new V3(left + 1, y, 0);
        RC inset = new RC(10, 20, 30, 40);
        C before, after;
        GUITexture.INTERNAL_get_color(element, out before);
        GUITexture.INTERNAL_set_pixelInset(element, ref inset);
        GUITexture.INTERNAL_get_color(element, out after);
        return GUIElement.INTERNAL_CALL_HitTest(element, ref atLeft, null) + "|" +
               GUIElement.INTERNAL_CALL_HitTest(element, ref atRight, null) + "|" +
               GUIElement.INTERNAL_CALL_HitTest(element, ref inside, camera) + "|" +
               Probe.Run(() => GUIElement.INTERNAL_CALL_HitTest(null, ref inside, null)) + "|" + (before.a == after.a);
    }

    public static string TextMaterial(object text)
    {
        object first = GUIText.get_material(text);
        object second = GUIText.get_material(text);
        return Object.get_name(first) + "|" + Object.CompareBaseObjects(first, second) + "|" +
               Probe.Run(() => GUIText.get_material(null));
    }

    // Two passes over the same hints give the same IDs; a new hint takes the
    // next counter value.
    public static string ControlIDs(long handle)
    {
        IntPtr list = new IntPtr(handle);
        int a = IDList.CalculateNextFromHintList(list, 100), b = IDList.CalculateNextFromHintList(list, 200);
        IDList.ResetIdx(list);
        int a2 = IDList.CalculateNextFromHintList(list, 100), b2 = IDList.CalculateNextFromHintList(list, 200);
        int c = IDList.CalculateNextFromHintList(list, 300);
        IDList.ResetIdx(list);
        IDList.Internal_SkipToControlID(list, b);
        int b3 = IDList.CalculateNextFromHintList(list, 200);
        return (a == a2 && b == b2 && b == b3) + "|" + (b - a) + "|" + (c - b);
    }

    public static string NullIDList()
    {
        return Probe.Run(() => { IDList.ResetIdx(IntPtr.Zero); return "reset"; }) + "|" +
               Probe.Run(() => IDList.CalculateNextFromHintList(IntPtr.Zero, 1)) + "|" +
               Probe.Run(() => { IDList.Internal_SkipToControlID(IntPtr.Zero, 1); return "skipped"; });
    }

    public static string Clips()
    {
        Event e = new Event();
        e.m_Type = 0; e.m_MousePositionX = 50; e.m_MousePositionY = 60;
        GUIClip.Begin(e, 0);
        RC rect = new RC(10, 20, 100, 100);
        V2 zero = new V2();
        GUIClip.INTERNAL_CALL_Push(e, 0, ref rect, ref zero, ref zero, false);
        string s = e.m_MousePositionX + "," + e.m_MousePositionY + "|";
        GUIClip.Pop(e, 0);
        s += e.m_MousePositionX + "|";
        GUIClip.Pop(e, 0);
        GUIClip.INTERNAL_CALL_Push(e, 0, ref rect, ref zero, ref zero, false);
        GUIClip.End(12);
        M flat = new M(); flat.m00 = 1; flat.m11 = 1; flat.m33 = 1;
        GUIClip.INTERNAL_CALL_SetMatrix(e, 0, ref flat);
        M current = GUIClip.GetMatrix();
        s += current.m22;
        GUIClip.End(0);
        return s;
    }

    public static string CopyBuffer()
    {
        GUIUtility.set_systemCopyBuffer("Zoë's high score");
        string s = GUIUtility.get_systemCopyBuffer() + "|";
        GUIUtility.set_systemCopyBuffer(null);
        return s + GUIUtility.get_systemCopyBuffer().Length;
    }

    public static string Skins()
    {
        object skin = GUIUtility.Internal_LoadSkin(0);
        return (skin == null ? "null" : skin.GetType().Name) + "|" + Probe.Run(() => GUIUtility.Internal_LoadSkin(1)) + "|" +
               Probe.Run(() => GUIUtility.Internal_LoadSkin(7)) + "|" + Probe.Run(() => GUIUtility.Internal_LoadSkin(-1));
    }

    public static string Constants()
    {
        GUI.set_depth(4);
        GUIUtility.SetHasKeyboardControl(false, 5);
        return GUI.get_usePageScrollbars() + "|" + GUISettings.Internal_GetCursorFlashSpeed().ToString(CultureInfo.InvariantCulture) +
               "|" + GUI.get_depth();
    }

    static GUIStyle s_Style;

    // A style filled from its managed fields; the handle for the native side.
    public static long MakeStyle()
    {
        GUIStyle style = new GUIStyle();
        GUIStyle.Init(style);
        style.m_Border = new RectOffset(1, 2, 3, 4);
        style.m_Padding = new RectOffset(5, 6, 7, 8);
        style.m_Margin = new RectOffset(9, 10, 11, 12);
        style.m_Overflow = new RectOffset(13, 14, 15, 16);
        style.m_Hover.m_TextColor = new C(0.5f, 0.25f, 1, 1);
        style.m_ImagePosition = 2;
        style.m_Alignment = 4;
        style.m_WordWrap = true;
        style.m_TextClipping = 1;
        style.m_ContentOffset = new V2(); style.m_ContentOffset.x = 3;
        style.m_FixedHeight = 22;
        style.m_FontSize = 14;
        style.m_FontStyle = 2;
        GUIStyle.Internal_ApplyToCache(style);
        s_Style = style;
        return style.m_Ptr.ToInt64();
    }

    public static string ReleaseStyle()
    {
        GUIStyle style = s_Style;
        IntPtr handle = style.m_Ptr;
        GUIStyle.Cleanup(style);
        GUIStyle.Cleanup(style);
        Internal_DrawArguments draw = new Internal_DrawArguments();
        draw.style = style.m_Ptr;
        return (style.m_Ptr == IntPtr.Zero) + "|" + Probe.Run(() => GUIStyle.Internal_GetLineHeight(style.m_Ptr)) + "|" +
               Probe.Run(() => { GUIStyle.Internal_ApplyToCache(style); return "applied"; }) + "|" +
               Probe.Run(() => { GUIStyle.Internal_Draw(ref draw, "x", false, false, false, false); return "drawn"; }) + "|" +
               (handle != IntPtr.Zero);
    }
}
