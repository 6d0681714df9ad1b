// Per-camera culling: the scene's entries are tested against the camera's
// request, every visible renderer becomes a VisibleItem with a copy of its
// cached geometry, and the renderers whose game objects want it hear
// "OnWillRenderObject" (under the scene lock, so that removals wait).
//
// Main thread only. A global rendering-depth counter is non-zero while any
// cull or camera render runs. A renderer that leaves the scene while it is
// non-zero is forgotten by every culler: its items stay (pointers into the
// list remain valid) with no renderer, and nothing draws or refreshes them.
#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Math/AABB.h"

#include <vector>

class Renderer;

struct CullRequest
{
    Vector3f lodOrigin = Vector3f(0, 0, 0);
    float fieldOfView = 60.0f;
    float orthoSize = 5.0f;
    int pixelHeight = 0;
    Plane planes[10];
    int planeCount = 0;
    uint32_t cullingMask = 0xffffffffu;
    float layerDistances[32] = {};
    int layerDistanceMode = 0;
    bool isOrthographic = false;
    bool occlusionCulling = false;
    Matrix4x4f worldToClip = Matrix4x4f(Matrix4x4f::kIdentity);
    Vector3f cullPosition = Vector3f(0, 0, 0);
};

struct VisibleItem
{
    CachedGeometry geometry;
    BaseRenderer* renderer = nullptr; // null once the renderer left the scene
    float lodFade = 0.999f;
};

class Culler
{
public:
    Culler();
    ~Culler();
    Culler(const Culler&) = delete;
    Culler& operator=(const Culler&) = delete;

    void Cull(const CullRequest& request, std::vector<VisibleItem>& output);
    void Flush();
    // Flushes every culler, then the scene drops its cached culling data;
    // the level loading calls it before a level's objects are destroyed.
    static void FlushAll();
    // Clears every item (and pending callback) of renderer in every culler.
    static void ForgetRenderer(const Renderer* renderer);

    static int GetRenderingDepth();
    static void EnterRendering();
    static void LeaveRendering();

private:
    static bool AcceptEntry(void* userData, const struct SceneEntry& entry, const AABB& bounds);

    std::vector<VisibleItem>* m_Output;
    std::vector<Renderer*> m_WillRenderObjects;
    bool m_IsCulling;
};
