/*
 * Draws the registered screen elements for one camera: Render applies the queued registry changes,
 * resolves the IDs to objects, orders them by depth and draws those the camera's mask admits. The
 * class initialisation and clean-up set the registry's lifetime.
 */
#include "Runtime/Camera/RenderLayers/GUILayer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"

#include <algorithm>
#include <utility>
#include <vector>

IMPLEMENT_OBJECT_SERIALIZE(GUILayer)

template <class TransferFunction>
void GUILayer::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
}

void GUILayer::RegisterClass()
{
    EnsureBaseRegistered(Behaviour::kClassID);
    Object::RegisterClass(kClassID, Behaviour::kClassID, "GUILayer", sizeof(GUILayer), ProduceObject<GUILayer>,
                          false);
}

void GUILayer::InitializeClass()
{
    GUIElementRegistry::Create();
}

void GUILayer::CleanupClass()
{
    GUIElementRegistry::Destroy();
}

void GUILayer::Render()
{
    std::vector<int> ids;
    // Applied before the camera is looked up, so the queue is emptied even when nothing can be
    // drawn.
    GUIElementRegistry::ApplyPending(ids);
    if (ids.empty())
        return;

    // Resolved in ascending ID order; a stable sort by local z keeps that
    // order among equal z.
    std::vector<std::pair<float, GUIElement*>> elements;
    elements.reserve(ids.size());
    for (int id : ids)
    {
        // The set holds IDs only, so one that no longer resolves to an object is passed over.
        GUIElement* element = PPtr<GUIElement>::FromInstanceID(id).Resolve();
        if (element == nullptr)
            continue;
        elements.emplace_back(ReadOverlayTransform(*element).localPosition.z, element);
    }
    std::stable_sort(elements.begin(), elements.end(),
                     [](const std::pair<float, GUIElement*>& a, const std::pair<float, GUIElement*>& b) {
                         return a.first < b.first;
                     });

    GameObject* gameObject = GetGameObjectPtr();
    Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return;
    const uint32_t mask = camera->GetCullingMask();
    const Rectf rect = camera->GetPixelRect();
    for (const auto& entry : elements)
    {
        GUIElement* element = entry.second;
        const GameObject* owner = element->GetGameObjectPtr();
        const uint32_t layer = owner != nullptr ? owner->GetLayer() : 0;
        // Layer 5 tests bit 0x20 of the mask. The & 31 keeps the shift below 32, beyond which it
        // would be undefined; an element without a game object counts as layer 0.
        if ((mask & (1u << (layer & 31))) != 0)
            element->Render(rect);
    }
}
