// GUIElement: the abstract base of the screen-space GUI elements (GUIText,
// GUITexture). The element's transform position is read as a place on the
// screen: x and y in 0..1 across the camera's viewport, local z as the
// drawing order. While an element is enabled and active it is in the GUI
// element registry, which the camera's GUILayer draws from.
//
// The registry holds instance IDs, not pointers: additions and removals are
// queued and applied at the next GUILayer draw, so the set never changes
// while it is walked. ClassID 133, abstract. Main thread only.
#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstdint>
#include <vector>

class Camera;

class GUIElement : public Behaviour
{
public:
    enum { kClassID = 133 };
    static const char* GetTypeString() { return "GUIElement"; }

    GUIElement(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    void AddToManager() override;
    void RemoveFromManager() override;

    // Draws the element for a camera whose viewport has that pixel rectangle.
    virtual void Render(const Rectf& cameraRect) = 0;
    // The element's rectangle in pixels for that camera.
    virtual Rectf ComputeScreenRect(const Rectf& cameraRect) = 0;

    // Left and bottom edges inside, right and top edges outside.
    bool HitTest(const Vector2f& point, const Rectf& cameraRect);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
    }
};

// The values of a component's transform the overlays read (kept apart from
// the drawing code, whose device headers clash with the transform's): world
// position, lossy world scale and local position; identity values without a
// transform.
struct OverlayTransformValues
{
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f lossyScale = Vector3f(1, 1, 1);
    Vector3f localPosition = Vector3f(0, 0, 0);
};
OverlayTransformValues ReadOverlayTransform(Component& component);

// "DovedArizez.GUIElement::INTERNAL_CALL_HitTest": the camera's pixel
// rectangle, or with no camera the render manager's window rectangle at
// (0, 0); then HitTest with the point's x and y.
bool GUIElement_CUSTOM_INTERNAL_CALL_HitTest(GUIElement& element, const Vector3f& screenPosition, Camera* camera);

// The process-wide registry of enabled, active elements.
namespace GUIElementRegistry
{
// Made by the GUILayer class initialisation, freed by its clean-up.
void Create();
void Destroy();
void QueueAdd(int instanceID);
void QueueRemove(int instanceID);
// Applies the queued changes in order and returns the set in ascending ID
// order.
void ApplyPending(std::vector<int>& outIDs);
// The set as it stands (without the queued changes), in ascending order.
void GetRegistered(std::vector<int>& outIDs);
size_t PendingCount();
} // namespace GUIElementRegistry
