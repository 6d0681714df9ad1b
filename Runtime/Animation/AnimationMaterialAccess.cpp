// The curve binder's way into real materials: the game object's first
// Renderer, shader property names interned as FastPropertyName IDs (only IDs
// that fit the bind word's 20 bits; built-in device names do not), and the
// setters of the renderer's material at an index.
#include "Runtime/Animation/AnimationBinder.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Shaders/Material.h"

namespace
{
Duzad::Material* MaterialOf(Component& renderer, int index)
{
    const int instanceID = static_cast<Renderer&>(renderer).GetMaterialInstanceID(index);
    return PPtr<Duzad::Material>::FromInstanceID(instanceID).Resolve();
}

FastPropertyName NameOf(int nameID)
{
    FastPropertyName name;
    name.index = nameID;
    return name;
}

const AnimationMaterialAccess kRendererMaterialAccess = {
    [](GameObject& go) -> Component* { return go.QueryComponent<Renderer>(); },
    [](const char* text) -> int
    {
        const FastPropertyName name(text);
        return name.index >= 0 && name.index <= 0xFFFFF ? name.index : -1;
    },
    [](Component& renderer) -> int { return static_cast<Renderer&>(renderer).GetMaterialCount(); },
    [](Component& renderer, int index, int nameID, float value)
    {
        if (Duzad::Material* material = MaterialOf(renderer, index))
            material->SetFloat(NameOf(nameID), value);
    },
    [](Component& renderer, int index, int nameID, int component, float value)
    {
        if (Duzad::Material* material = MaterialOf(renderer, index))
            material->SetColorComponent(NameOf(nameID), component, value);
    },
    [](Component& renderer, int index, int nameID, int component, float value)
    {
        if (Duzad::Material* material = MaterialOf(renderer, index))
            material->SetTexturePlacementComponent(NameOf(nameID), component, value);
    },
    // Materials have no setter for a texture property's further float yet:
    // such curves bind and write nothing.
    nullptr,
};
} // namespace

const AnimationMaterialAccess& RendererMaterialAccess()
{
    return kRendererMaterialAccess;
}
