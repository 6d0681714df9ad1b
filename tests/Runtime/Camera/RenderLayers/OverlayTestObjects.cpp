/*
 * Creates and changes the game objects the overlay tests draw, and lets the tests work through
 * Component and Camera references. MakeOverlayObject places the transform before it adds the
 * component, while a camera is created with its component and moved afterwards. The setters reach
 * the transform or the game object through the component they are given. Callers free nothing
 * themselves: DestroyOverlayObjects deletes the game objects together.
 */
#include "tests/Runtime/Camera/RenderLayers/OverlayTestObjects.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "tests/support/engine/SceneTestSupport.h"

#include <vector>

Component* MakeOverlayObject(const char* name, int classID, const Vector3f& position, const Vector3f& scale)
{
    // The null pointer ends the variable list of component names.
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    go->GetTransformPtr()->SetPosition(position);
    go->GetTransformPtr()->SetLocalScale(scale);
    if (classID == 0)
        return nullptr;
    return AddComponent(*go, classID);
}

Camera& MakeOverlayCamera(const char* name, const Vector3f& position)
{
    GameObject* go = CreateGameObject(name, "Transform", "Camera", nullptr);
    go->GetTransformPtr()->SetPosition(position);
    return *go->QueryComponent<Camera>();
}

void SetOverlayPosition(Component& component, const Vector3f& position)
{
    component.GetTransformPtr()->SetPosition(position);
}

void SetOverlayScale(Component& component, const Vector3f& scale)
{
    component.GetTransformPtr()->SetLocalScale(scale);
}

void SetOverlayLayer(Component& component, int layer)
{
    component.GetGameObject().SetLayer(layer);
}

Component* AddOverlayComponent(Component& component, int classID)
{
    return AddComponent(component.GetGameObject(), classID);
}

void DestroyOverlayObjects()
{
    DeleteAllGameObjects();
}

Component* MakeLineObject(const char* name, const Vector3f& position, bool worldSpace,
                          const std::vector<Vector3f>& points)
{
    LineRenderer* line = static_cast<LineRenderer*>(MakeOverlayObject(name, LineRenderer::kClassID, position));
    line->SetUseWorldSpace(worldSpace);
    line->SetPositions(points);
    return line;
}

void RenderLine(Component& line, const void* channels)
{
    // The cast is unchecked: line must be a LineRenderer, such as MakeLineObject returns.
    static_cast<LineRenderer&>(line).Render(0, channels);
}

AABB LineWorldBounds(Component& line)
{
    return static_cast<LineRenderer&>(line).GetWorldBounds();
}
