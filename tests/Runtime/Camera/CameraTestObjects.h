// What the camera tests need of transforms and renderers, in a unit of its
// own: the transform's header and the graphics device's both define the
// transform-type bits, so no test unit includes both.
#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <functional>
#include <vector>

class BaseRenderer;
class Camera;
class Component;

// A renderer with unit bounds at its position that draws nothing itself;
// registered by RegisterCameraTestClasses.
enum { kQueueTestRendererClassID = 212 };
void RegisterCameraTestClasses();
// Told of every draw of a queue test renderer (the renderer and the
// sub-mesh the render loop asked for); null for none.
void SetQueueRendererDrawObserver(std::function<void(BaseRenderer&, int)> observer);

// A game object with a transform and a camera at position.
Camera& MakeCameraObject(const char* name, const Vector3f& position);
void SetObjectPosition(Component& component, const Vector3f& position);
void SetObjectRotation(Component& component, const Quaternionf& rotation);
// A game object with a queue test renderer using the materials in order.
BaseRenderer& MakeQueueRenderer(const char* name, const Vector3f& position, const std::vector<int>& materialIDs);
void UpdateAllRenderers();
