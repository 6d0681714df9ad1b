// HaloManager: draws glowing discs (halos) around points of the scene. Every
// light with its halo switched on keeps one entry here, and once per camera,
// at render queue 3000, all entries are drawn as camera-facing eight-
// triangle fans with the built-in shader "Internal-Halo.shader", in one
// draw. A halo fades out as it comes within twice its size of the camera and
// is not drawn once the camera is inside it.
//
// A per-scene manager (ClassID 127, manager table index 20) and a render-
// manager renderable. No serialized fields. Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstdint>
#include <vector>

class Camera;

struct HaloEntry
{
    Vector3f position = Vector3f(0, 0, 0);
    ColorRGBA color = ColorRGBA(0, 0, 0, 255);
    float size = 1.0f; // radius in world units
    int32_t handle = 0;
    uint32_t layerMask = 1; // 1 << layer of the owner's game object
};

// One halo vertex: view-space position, colour, first texture coordinate
// (channel mask 0xd).
struct HaloVertex
{
    Vector3f position;
    ColorRGBA color;
    float u, v;
};
static_assert(sizeof(HaloVertex) == 24, "halo vertices are 24 bytes");

class HaloManager : public LevelGameManager, public Renderable
{
public:
    enum { kClassID = 127 };
    // So that 21 vertices per halo stay below 65536.
    enum { kMaxHalos = 3120, kVerticesPerHalo = 21 };

    HaloManager(MemoryLabel label, ObjectCreationMode mode);
    ~HaloManager() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void CleanupClass();
    DECLARE_OBJECT_SERIALIZE(HaloManager)

    // Registers the renderable at queue 3000 and makes the halo material.
    void AfterLoad(int mode) override;

    // 1 on an empty list, else the last entry's handle plus 1; a default
    // entry with it is appended. Handle 0 never names an entry.
    int AcquireEntry();
    // The first entry with that handle takes the values; an unknown handle
    // changes nothing.
    void SetEntry(int handle, const Vector3f& position, ColorRGBA color, float size, uint32_t layerMask);
    // Erases the first entry with that handle, keeping the others' order.
    void EraseEntry(int handle);
    const std::vector<HaloEntry>& GetEntries() const { return m_Halos; }

    void RenderRenderable() override;
    // Draws every entry for camera (culling mask and world-to-camera matrix).
    void DrawHalos(Camera& camera);

    // The 21 strip vertices of one halo at view-space position P; false
    // when it is skipped (closer than its size, or outside the mask).
    static bool BuildHaloVertices(const HaloEntry& halo, const Vector3f& P, HaloVertex* out);

private:
    std::vector<HaloEntry> m_Halos;
    bool m_Registered;
};

// The scene's halo manager (manager table index 20), or null.
HaloManager* GetHaloManagerPtr();
