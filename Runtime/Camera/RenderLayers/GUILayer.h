// GUILayer: the component a camera's game object carries to draw the GUI
// elements. After the camera has rendered its scene and run its image
// filters, the layer draws every registered element whose game object's
// layer is in the camera's culling mask, in increasing local z (equal z
// keep ascending instance-ID order).
//
// ClassID 92; no serialized data beyond Behaviour's. Main thread only.
#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Serialize/SerializeObject.h"

class Camera;

class GUILayer : public Behaviour
{
public:
    enum { kClassID = 92 };
    GUILayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Create and destroy the element registry.
    static void InitializeClass();
    static void CleanupClass();
    DECLARE_OBJECT_SERIALIZE(GUILayer)

    void AddToManager() override {}
    void RemoveFromManager() override {}

    void Render();
};
