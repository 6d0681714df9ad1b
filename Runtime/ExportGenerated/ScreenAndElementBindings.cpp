// DovedArizez.Screen, GUITexture, GUIElement and GUIText: the screen's size,
// orientation and autorotation flags, and the 2D overlays the cameras' GUI
// layer draws.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/ExportGenerated/GraphicsBindingHelpers.h"
#include "Runtime/Graphics/ScreenBindings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"

namespace
{

// Screen ---------------------------------------------------------------

int Screen_get_orientation()
{
    return Screen_GetOrientation();
}

template <void (*Set)(bool)> void Screen_SetFlag(ScriptingBool allowed)
{
    Set(ToBool(allowed));
}

template <bool (*Get)()> ScriptingBool Screen_GetFlag()
{
    return FromBool(Get());
}

int Screen_get_height()
{
    return Screen_GetHeight();
}

int Screen_get_width()
{
    return Screen_GetWidth();
}

// GUITexture -----------------------------------------------------------

void GUITexture_INTERNAL_set_pixelInset(MonoObject* self, const Rectf* inset)
{
    GetNativeOrRaiseNull<GUITexture>(self)->SetPixelInset(*inset);
}

void GUITexture_INTERNAL_get_pixelInset(MonoObject* self, Rectf* inset)
{
    *inset = GetNativeOrRaiseNull<GUITexture>(self)->GetPixelInset();
}

void GUITexture_set_texture(MonoObject* self, MonoObject* texture)
{
    GetNativeOrRaiseNull<GUITexture>(self)->SetTexture(GetNative<Texture>(texture));
}

MonoObject* GUITexture_get_texture(MonoObject* self)
{
    return GetManagedWrapper(GetNativeOrRaiseNull<GUITexture>(self)->GetTexture());
}

void GUITexture_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* color)
{
    GetNativeOrRaiseNull<GUITexture>(self)->SetColor(*color);
}

void GUITexture_INTERNAL_get_color(MonoObject* self, ColorRGBAf* color)
{
    *color = GetNativeOrRaiseNull<GUITexture>(self)->GetColor();
}

// GUIElement -----------------------------------------------------------

ScriptingBool GUIElement_INTERNAL_CALL_HitTest(MonoObject* self, const Vector3f* position, MonoObject* camera)
{
    GUIElement* element = GetNativeOrRaiseNull<GUIElement>(self);
    return FromBool(GUIElement_CUSTOM_INTERNAL_CALL_HitTest(*element, *position, GetNative<Camera>(camera)));
}

// GUIText --------------------------------------------------------------

MonoObject* GUIText_get_material(MonoObject* self)
{
    return GetManagedWrapper(GUIText_Get_Custom_PropMaterial(*GetNativeOrRaiseNull<GUIText>(self)));
}

} // namespace

void AppendScreenAndElementBindings(std::vector<InternalCallBinding>& out)
{
    out.push_back(Bind("Screen", "get_orientation", &Screen_get_orientation));
    out.push_back(Bind("Screen", "set_autorotateToLandscapeRight",
                       &Screen_SetFlag<Screen_SetAutorotateToLandscapeRight>));
    out.push_back(Bind("Screen", "get_autorotateToLandscapeRight",
                       &Screen_GetFlag<Screen_GetAutorotateToLandscapeRight>));
    out.push_back(Bind("Screen", "set_autorotateToLandscapeLeft",
                       &Screen_SetFlag<Screen_SetAutorotateToLandscapeLeft>));
    out.push_back(Bind("Screen", "get_autorotateToLandscapeLeft",
                       &Screen_GetFlag<Screen_GetAutorotateToLandscapeLeft>));
    out.push_back(Bind("Screen", "set_autorotateToPortraitUpsideDown",
                       &Screen_SetFlag<Screen_SetAutorotateToPortraitUpsideDown>));
    out.push_back(Bind("Screen", "get_autorotateToPortraitUpsideDown",
                       &Screen_GetFlag<Screen_GetAutorotateToPortraitUpsideDown>));
    out.push_back(
        Bind("Screen", "set_autorotateToPortrait", &Screen_SetFlag<Screen_SetAutorotateToPortrait>));
    out.push_back(
        Bind("Screen", "get_autorotateToPortrait", &Screen_GetFlag<Screen_GetAutorotateToPortrait>));
    out.push_back(Bind("Screen", "get_height", &Screen_get_height));
    out.push_back(Bind("Screen", "get_width", &Screen_get_width));

    out.push_back(Bind("GUITexture", "INTERNAL_set_pixelInset", &GUITexture_INTERNAL_set_pixelInset));
    out.push_back(Bind("GUITexture", "INTERNAL_get_pixelInset", &GUITexture_INTERNAL_get_pixelInset));
    out.push_back(Bind("GUITexture", "set_texture", &GUITexture_set_texture));
    out.push_back(Bind("GUITexture", "get_texture", &GUITexture_get_texture));
    out.push_back(Bind("GUITexture", "INTERNAL_set_color", &GUITexture_INTERNAL_set_color));
    out.push_back(Bind("GUITexture", "INTERNAL_get_color", &GUITexture_INTERNAL_get_color));

    out.push_back(Bind("GUIElement", "INTERNAL_CALL_HitTest", &GUIElement_INTERNAL_CALL_HitTest));

    out.push_back(Bind("GUIText", "get_material", &GUIText_get_material));
}
