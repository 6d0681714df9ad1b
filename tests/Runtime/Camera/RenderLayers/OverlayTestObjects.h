// What the overlay tests need of game objects and transforms, in a unit of
// its own: the transform's header and the graphics device's both define the
// transform-type bits, so no test unit includes both.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"

#include <vector>

class Camera;
class Component;
class GameObject;

// A game object with a transform and one component of classID (0: none);
// returns the component, or null for classID 0.
Component* MakeOverlayObject(const char* name, int classID, const Vector3f& position,
                             const Vector3f& scale = Vector3f(1, 1, 1));
// A game object with a transform and a camera at position, looking along +z.
Camera& MakeOverlayCamera(const char* name, const Vector3f& position);
void SetOverlayPosition(Component& component, const Vector3f& position);
void SetOverlayScale(Component& component, const Vector3f& scale);
void SetOverlayLayer(Component& component, int layer);
// Adds a component of classID to the game object of component.
Component* AddOverlayComponent(Component& component, int classID);
// Destroys every game object with its components.
void DestroyOverlayObjects();

// A game object at position with a line renderer through points (world or
// local space); returns the renderer.
Component* MakeLineObject(const char* name, const Vector3f& position, bool worldSpace,
                          const std::vector<Vector3f>& points);
// The renderer's draw with the pass's channel bindings (a VertexChannelBindings).
void RenderLine(Component& line, const void* channels);
AABB LineWorldBounds(Component& line);
