// Flares: sprites drawn over a camera's picture for bright sources. Each
// source occupies a slot of the process-wide FlareRegistry with its
// position, colour, brightness and the Flare asset that describes its
// sprites; lights fill their slot from their flare reference. A camera
// takes part while its game object carries an enabled FlareLayer: the
// registry then keeps one brightness per slot for it, fades it in or out by
// a visibility test (inside the viewport and not occluded by a physics ray)
// and draws every slot with a positive brightness after the scene.
//
// The Flare class is not in the program's class list, so no flare asset is
// ever loaded in the player and no slot is ever taken there; the machinery
// is complete for the code (and tests) that register it. Main thread only.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstdint>
#include <map>
#include <vector>

class Camera;
class Texture;
struct VertexChannelBindings;

struct FlareElement
{
    unsigned int m_ImageIndex = 0; // which cell of the texture
    float m_Position = 0.0f;       // 0 at the source, 1 at the screen centre
    float m_Size = 0.5f;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 0);
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ImageIndex, "m_ImageIndex", 2048);
        transfer.Transfer(m_Position, "m_Position", 2048);
        transfer.Transfer(m_Size, "m_Size", 2048);
        transfer.Transfer(m_Color, "m_Color", 2048);
        transfer.Transfer(m_UseLightColor, "m_UseLightColor");
        transfer.Transfer(m_Rotate, "m_Rotate");
        transfer.Transfer(m_Zoom, "m_Zoom");
        transfer.Transfer(m_Fade, "m_Fade");
        transfer.Align();
    }
};

// A texture cell in texture space: u and v ranges with v counted from the
// top of the texture.
struct FlareCell
{
    float uMin, vMin, uMax, vMax;
};
// The cell of image index k in texture layout L, inset by the half texels.
FlareCell ComputeFlareCell(int layout, unsigned int k, float hu, float hv);

class Flare : public NamedObject
{
public:
    enum { kClassID = 121 };

    Flare(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    // Not called by the program's class list (see above).
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(Flare)

    void Reset() override;
    void AfterLoad(int mode) override;

    // Draws the sprites for a source at view-space position p with
    // brightness b.
    void DrawElements(const Vector3f& p, float b, const ColorRGBAf& sourceColor,
                      const VertexChannelBindings& channels);

    std::vector<FlareElement> m_Elements;
    PPtr<Texture> m_FlareTexture;
    int m_TextureLayout;
    bool m_UseFog;

private:
    float m_HalfTexelU;
    float m_HalfTexelV;
};

template <class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", 2048);
    transfer.Transfer(m_TextureLayout, "m_TextureLayout", 2048);
    transfer.Transfer(m_Elements, "m_Elements", 2048);
    transfer.Transfer(m_UseFog, "m_UseFog");
    transfer.Align();
}

// The component a camera carries to draw flares. ClassID 124.
class FlareLayer : public Behaviour
{
public:
    enum { kClassID = 124 };

    FlareLayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(FlareLayer)

    // Registers (unregisters) the Camera of its game object.
    void AddToManager() override;
    void RemoveFromManager() override;
};

struct FlareSlot
{
    ColorRGBAf color;
    Vector3f position = Vector3f(0, 0, 0); // the direction for a directional source
    int flareInstanceID = 0;
    uint32_t layerMask = 0xFFFFFFFFu;
    uint32_t ignoreLayers = 0xFFFFFFFFu;
    float brightness = 0.0f;
    bool directional = false;
    bool used = true;
};

class FlareRegistry
{
public:
    void RegisterCamera(Camera& camera);
    void UnregisterCamera(Camera& camera);
    // The first free slot again, else a new one; its brightness is 0 for
    // every camera.
    int AcquireSlot();
    // flare: the Flare asset (its instance ID is kept; null stores 0).
    void SetSlot(int index, Object* flare, const Vector3f& position, bool directional, float brightness,
                 const ColorRGBAf& color, uint32_t layerMask, uint32_t ignoreLayers);
    // The slot and its index stay for reuse.
    void ReleaseSlot(int index);

    // The fade step for the render manager's current camera.
    void UpdateBrightness();
    void DrawForCurrentCamera();

    const std::vector<FlareSlot>& GetSlots() const { return m_Slots; }
    // The camera's brightness array; null for a camera not registered.
    const std::vector<float>* GetBrightness(const Camera& camera) const;
    // Forgets cameras and slots (tests).
    void Clear();

private:
    std::map<int, std::vector<float>> m_Cameras; // by camera instance ID
    std::vector<FlareSlot> m_Slots;
};

// The registry, made on first use (with the flare material when its shader
// is found).
FlareRegistry& GetFlareRegistry();

struct Ray;
// The occlusion test of the fade: true when something on one of mask's
// layers lies within distance along the ray. Physics sits above the renderer,
// so its kit start-up installs its ray query here (PhysicsManager) and its
// clean-up removes it; with none installed a source in the viewport counts
// as visible. Null removes it.
typedef bool (*FlareOcclusionQuery)(const Ray& ray, float distance, int mask);
void SetFlareOcclusionQuery(FlareOcclusionQuery query);
FlareOcclusionQuery GetFlareOcclusionQuery();
