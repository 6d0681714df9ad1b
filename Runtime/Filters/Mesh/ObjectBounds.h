// The box a game object's visible geometry occupies: in its own space, which
// new colliders and joints size themselves from, and in world space, which
// answers the script property Renderer.bounds. A shown renderer gives its
// bounds; otherwise the mesh filter's mesh gives its stored bounds; with
// neither the box is zero and the answer false.
//
// Main thread only.
#pragma once

#include "Runtime/Math/AABB.h"

class GameObject;
class Renderer;

// The game object is active and the renderer's visible flag is set.
bool IsRendererShown(Renderer& renderer);
bool CalculateLocalAABB(GameObject& go, AABB& out);
bool CalculateWorldAABB(GameObject& go, AABB& out);
// CalculateWorldAABB by value (a zero box when it fails).
AABB GetWorldAABB(GameObject& go);
