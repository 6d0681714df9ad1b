// DovedArizez.Texture, Texture2D, RenderTexture, Material, Shader and
// Graphics: textures made and written by scripts (the cabinets hand the GL
// name of theirs to the title drivers), material properties by name, shaders
// by name and textures drawn in screen space.
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/ExportGenerated/GraphicsBindingHelpers.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Log.h"

#include <new>

using Duzad::Material;

namespace
{

// The property ID of a managed name: -1 for null; short ASCII names are
// copied unit by unit into a stack buffer, any other goes through the
// runtime's UTF-8 copy.
FastPropertyName PropertyNameOf(MonoString* name)
{
    FastPropertyName id;
    if (name == nullptr)
        return id;
    const int length = mono_string_length(name);
    const mono_unichar2* units = mono_string_chars(name);
    bool ascii = length < 256;
    for (int i = 0; ascii && i < length; ++i)
        ascii = units[i] < 128;
    if (ascii)
    {
        char buffer[256];
        for (int i = 0; i < length; ++i)
            buffer[i] = char(units[i]);
        buffer[length] = 0;
        id.Init(buffer);
        return id;
    }
    char* utf8 = mono_string_to_utf8(name);
    id.Init(utf8 != nullptr ? utf8 : "");
    mono_free(utf8);
    return id;
}

// The texture, or a recorded exception: null receiver, or pixels that
// scripts may not touch.
Texture2D* ReadableTextureOrRecord(MonoObject* self)
{
    Texture2D* texture = GetNativeOrRecordNull<Texture2D>(self);
    if (texture != nullptr && !texture->IsReadable())
    {
        RecordDuzadException(NotReadableMessage(*texture).c_str());
        return nullptr;
    }
    return texture;
}

// Texture --------------------------------------------------------------

int Texture_GetNativeTextureID(MonoObject* self)
{
    return int(GetNativeOrRaiseNull<Texture>(self)->GetTextureID());
}

void Texture_set_wrapMode(MonoObject* self, int mode)
{
    GetNativeOrRaiseNull<Texture>(self)->SetWrapMode(mode);
}

void Texture_set_filterMode(MonoObject* self, int mode)
{
    GetNativeOrRaiseNull<Texture>(self)->SetFilterMode(mode);
}

int Texture_Internal_GetHeight(MonoObject* self)
{
    return GetNativeOrRaiseNull<Texture>(self)->ContentHeight();
}

int Texture_Internal_GetWidth(MonoObject* self)
{
    return GetNativeOrRaiseNull<Texture>(self)->ContentWidth();
}

// Texture2D ------------------------------------------------------------

MonoArray* Texture2D_EncodeToPNG(MonoObject* self)
{
    ManagedExceptionOnExit raise;
    Texture2D* texture = ReadableTextureOrRecord(self);
    if (texture == nullptr)
        return nullptr;
    dynamic_array<uint8_t> png;
    if (!texture->EncodeToPNG(png))
        return nullptr;
    return NewManagedValueArray(GetMonoManager().GetCommonClasses().systemByte, 1, png.data(), png.size());
}

void Texture2D_Apply(MonoObject* self, ScriptingBool updateMipmaps, ScriptingBool makeNoLongerReadable)
{
    ManagedExceptionOnExit raise;
    if (Texture2D* texture = ReadableTextureOrRecord(self))
        texture->Apply(ToBool(updateMipmaps), ToBool(makeNoLongerReadable));
}

// The managed array's own element count goes to the engine, which refuses a
// block the array cannot fill.
void Texture2D_SetPixels(MonoObject* self, int x, int y, int blockWidth, int blockHeight, MonoArray* colors,
                         int mipLevel)
{
    ManagedExceptionOnExit raise;
    if (Texture2D* texture = ReadableTextureOrRecord(self))
        texture->SetPixels(x, y, blockWidth, blockHeight, int(ManagedArrayLength(colors)),
                           ManagedArrayData<ColorRGBAf>(colors), mipLevel, 0);
}

void Texture2D_SetPixel(MonoObject* self, int x, int y, const ColorRGBAf* color)
{
    ManagedExceptionOnExit raise;
    if (Texture2D* texture = ReadableTextureOrRecord(self))
        texture->SetPixel(0, x, y, *color);
}

// Allocated here, with this unit as the allocation site; refused parameters
// destroy the texture again and raise.
void Texture2D_Internal_Create(MonoObject* self, int width, int height, int format, ScriptingBool mipmap,
                               ScriptingBool linear)
{
    void* memory =
        MallocAlignedWithLabel(sizeof(Texture2D), alignof(Texture2D) < 16 ? 16 : alignof(Texture2D),
                               kMemBaseObject, 0, kGraphicsBindingUnit, 792);
    if (memory == nullptr)
        RaiseDuzadException("%s", "Failed to create texture because of invalid parameters.");
    Texture2D* texture = new (memory) Texture2D(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateInstanceID(texture);
    texture->Reset();
    if (!texture->AllocatePixels(width, height, format, ToBool(mipmap) ? kAllocateMipMaps : 0, 1))
    {
        Object::DestroyObject(texture);
        RaiseDuzadException("%s", "Failed to create texture because of invalid parameters.");
    }
    texture->SetColorSpaceTag(ToBool(linear) ? 0 : 1);
    if (self != nullptr)
        BindManagedWrapper(self, texture);
    texture->AfterLoad(kInstantiateOrCreateFromCode);
}

// RenderTexture --------------------------------------------------------

int RenderTexture_Internal_GetHeight(MonoObject* self)
{
    return GetNativeOrRaiseNull<RenderTexture>(self)->ContentHeight();
}

int RenderTexture_Internal_GetWidth(MonoObject* self)
{
    return GetNativeOrRaiseNull<RenderTexture>(self)->ContentWidth();
}

// Material -------------------------------------------------------------

// A null or destroyed source raises, like a dead receiver.
void Material_Internal_CreateWithMaterial(MonoObject* self, MonoObject* source)
{
    Material* original = GetNativeOrRaiseNull<Material>(source);
    Material* copy = Material::CreateMaterial(*original, 0);
    if (copy == nullptr)
        return;
    DontDestroyOnLoadIfPlaying(copy);
    if (self != nullptr)
        BindManagedWrapper(self, copy);
}

ScriptingBool Material_HasProperty(MonoObject* self, MonoString* name)
{
    Material* material = GetNativeOrRaiseNull<Material>(self);
    return FromBool(material->HasProperty(PropertyNameOf(name)));
}

void Material_SetTextureScale(MonoObject* self, MonoString* name, const Vector2f* scale)
{
    GetNativeOrRaiseNull<Material>(self)->SetTextureScale(PropertyNameOf(name), *scale);
}

void Material_SetTextureOffset(MonoObject* self, MonoString* name, const Vector2f* offset)
{
    GetNativeOrRaiseNull<Material>(self)->SetTextureOffset(PropertyNameOf(name), *offset);
}

MonoObject* Material_GetTexture(MonoObject* self, MonoString* name)
{
    return GetManagedWrapper(GetNativeOrRaiseNull<Material>(self)->GetTexture(PropertyNameOf(name)));
}

void Material_SetTexture(MonoObject* self, MonoString* name, MonoObject* texture)
{
    GetNativeOrRaiseNull<Material>(self)->SetTexture(PropertyNameOf(name), GetNative<Texture>(texture));
}

ColorRGBAf Material_GetColor(MonoObject* self, MonoString* name)
{
    return GetNativeOrRaiseNull<Material>(self)->GetColor(PropertyNameOf(name));
}

void Material_SetColor(MonoObject* self, MonoString* name, const ColorRGBAf* color)
{
    GetNativeOrRaiseNull<Material>(self)->SetColor(PropertyNameOf(name), *color);
}

void Material_set_shader(MonoObject* self, MonoObject* shader)
{
    GetNativeOrRaiseNull<Material>(self)->SetShader(GetNative<Shader>(shader));
}

MonoObject* Material_get_shader(MonoObject* self)
{
    return GetManagedWrapper(GetNativeOrRaiseNull<Material>(self)->GetShader());
}

// Shader ---------------------------------------------------------------

MonoObject* Shader_Find(MonoString* name)
{
    Shader* shader = nullptr;
    {
        ScriptMapper* mapper = GetScriptMapperIfExists();
        if (mapper != nullptr && name != nullptr)
            shader = mapper->FindShader(ScriptingStringToCpp(name));
    }
    return GetManagedWrapper(shader);
}

// Graphics -------------------------------------------------------------

void Graphics_DrawTexture(const void* arguments)
{
    if (arguments == nullptr)
        return;
    ManagedRecordLayout& layout = DrawTextureArgumentsLayout();
    const Rectf screenRect = layout.Read<Rectf>(arguments, 0);
    Texture* texture = GetNative<Texture>(layout.Read<MonoObject*>(arguments, 1));
    const Rectf sourceRect = layout.Read<Rectf>(arguments, 2);
    const int left = layout.Read<int32_t>(arguments, 3);
    const int right = layout.Read<int32_t>(arguments, 4);
    const int top = layout.Read<int32_t>(arguments, 5);
    const int bottom = layout.Read<int32_t>(arguments, 6);
    const ColorRGBA color = layout.Read<ColorRGBA>(arguments, 7);
    Material* material = GetNative<Material>(layout.Read<MonoObject*>(arguments, 8));
    DrawGUITexture(screenRect, texture, sourceRect, left, right, top, bottom, color, material);
}

} // namespace

void AppendTextureBindings(std::vector<InternalCallBinding>& out)
{
    out.push_back(Bind("Texture", "GetNativeTextureID", &Texture_GetNativeTextureID));
    out.push_back(Bind("Texture", "set_wrapMode", &Texture_set_wrapMode));
    out.push_back(Bind("Texture", "set_filterMode", &Texture_set_filterMode));
    out.push_back(Bind("Texture", "Internal_GetHeight", &Texture_Internal_GetHeight));
    out.push_back(Bind("Texture", "Internal_GetWidth", &Texture_Internal_GetWidth));

    out.push_back(Bind("Texture2D", "EncodeToPNG", &Texture2D_EncodeToPNG));
    out.push_back(Bind("Texture2D", "Apply", &Texture2D_Apply));
    out.push_back(Bind("Texture2D", "SetPixels", &Texture2D_SetPixels));
    out.push_back(Bind("Texture2D", "INTERNAL_CALL_SetPixel", &Texture2D_SetPixel));
    out.push_back(Bind("Texture2D", "Internal_Create", &Texture2D_Internal_Create));

    out.push_back(Bind("RenderTexture", "Internal_GetHeight", &RenderTexture_Internal_GetHeight));
    out.push_back(Bind("RenderTexture", "Internal_GetWidth", &RenderTexture_Internal_GetWidth));

    out.push_back(Bind("Material", "Internal_CreateWithMaterial", &Material_Internal_CreateWithMaterial));
    out.push_back(Bind("Material", "HasProperty", &Material_HasProperty));
    out.push_back(Bind("Material", "INTERNAL_CALL_SetTextureScale", &Material_SetTextureScale));
    out.push_back(Bind("Material", "INTERNAL_CALL_SetTextureOffset", &Material_SetTextureOffset));
    out.push_back(Bind("Material", "GetTexture", &Material_GetTexture));
    out.push_back(Bind("Material", "SetTexture", &Material_SetTexture));
    out.push_back(Bind("Material", "GetColor", &Material_GetColor));
    out.push_back(Bind("Material", "INTERNAL_CALL_SetColor", &Material_SetColor));
    out.push_back(Bind("Material", "set_shader", &Material_set_shader));
    out.push_back(Bind("Material", "get_shader", &Material_get_shader));

    out.push_back(Bind("Shader", "Find", &Shader_Find));

    out.push_back(Bind("Graphics", "DrawTexture", &Graphics_DrawTexture));
}
