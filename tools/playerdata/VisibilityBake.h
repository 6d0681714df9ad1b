// The visibility data of a level, baked when the player data are written.
//
// A level's Scene object in a text description asks for it with one line
// naming the static renderers (in the order of m_PVSObjectsArray) and the
// renderers whose meshes hide what lies behind them, and optionally the
// number of view cells along x, y and z:
//
//   object 95 Scene
//       visibility static [@103 @107 @111] occluders [@107] cells 4 2 6
//
// The cells cover the static objects' and occluders' world bounds; each
// holds the static objects seen from it past the occluders' triangles
// (OcclusionKit::BakeDataSet). The world bounds and triangles come from the
// renderers' game objects: their transforms' chains and their mesh filters'
// meshes (a mesh of the description or a primitive of the built-in
// resources); a statically batched renderer counts its own sub-meshes only.
// The scene receives the data set as m_PVSData and the static renderers as
// m_PVSObjectsArray.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Duzad
{
class Scene;
}

struct VisibilityRequest
{
    Duzad::Scene* scene = nullptr;
    int line = 0;                   // of the description, for messages
    std::vector<int> statics;       // renderer instance IDs
    std::vector<int> occluders;     // renderer instance IDs
    uint32_t cells[3] = {4, 2, 4};
};

// Bakes and stores the request's data in its scene. False with the reason in
// error when a named object is no renderer with a mesh, or the data cannot
// be baked.
bool BakeSceneVisibility(const VisibilityRequest& request, std::string& error);
