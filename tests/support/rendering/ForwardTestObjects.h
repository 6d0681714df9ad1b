// What the forward-rendering tests and the render benchmark build scenes
// from: a box renderer (a unit cube, or only its face towards -Z, drawn from
// the device's dynamic buffer with position, normal and first texture
// coordinates), lights and a plain behaviour that stands in for an
// image-filter script component.
//
// The transform's header and the graphics device's both define the
// transform-type bits, so the renderer lives here and its drawing in
// ForwardTestDraw.cpp.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class BaseRenderer;
class Component;
class Light;

enum
{
    kBoxTestRendererClassID = 213,
    kFilterTestBehaviourClassID = 214,
};
// Registers both test classes' callbacks (before RegisterAllClasses).
void RegisterForwardTestClasses();

// A game object with a transform and a box renderer using the material.
BaseRenderer& MakeBox(const char* name, const Vector3f& position, int materialID, bool faceOnly = false,
                      float scale = 1.0f);
Light& MakeTestLight(int type, const Vector3f& position, const Quaternionf& rotation, const ColorRGBAf& color,
                     float intensity = 1.0f, float range = 10.0f);
void SetBoxMaterial(BaseRenderer& box, int materialID);
void SetTestPosition(Component& component, const Vector3f& position);
void SetTestRotation(Component& component, const Quaternionf& rotation);
// Adds a filter stand-in behaviour to the game object of component.
Component& AddFilterBehaviour(Component& component);
// Renderer::UpdateAllRenderers, as the player loop runs it before rendering.
void UpdateTestRenderers();
// The draw of the box renderer (ForwardTestDraw.cpp).
void DrawTestBox(bool faceOnly, const void* channels);
