// What visibility culling asks of an animation component that animates only
// while it is seen. The rendering library cannot link the animation library,
// so the component implements this interface: renderers tell it when their
// visibility changes, and the scene tells a bounds-culled one whether any
// camera saw its culling box this frame.
#pragma once

#include "Runtime/Math/AABB.h"

class Renderer;

class CullingAnimation
{
public:
    // A linked renderer became visible or invisible, or joined or left the
    // scene: the animation looks at its renderers again.
    virtual void RendererVisibilityChanged() = 0;
    // A linked renderer is being destroyed and must be forgotten.
    virtual void RendererDestroyed(Renderer& renderer) = 0;
    // The scene's verdict for a bounds-culled animation.
    virtual void SetVisible(bool visible) = 0;
    // World bounds of the culling box.
    virtual AABB GetCullingBounds() = 0;
    // Layer of the animated game object, tested against a camera's mask.
    virtual int GetCullingLayer() const = 0;

protected:
    ~CullingAnimation() = default;
};
