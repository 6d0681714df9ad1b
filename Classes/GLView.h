// The full-screen GL view, its layer and the drawable behind the layer.
//
// The layer stands for the platform's GL layer: its bounds are the view's
// bounds in points, its contents scale turns them into pixels, and its
// drawable gives the main surface's colour renderbuffer its storage and
// shows it. The SDL window and the headless EGL back end each provide a
// drawable (WindowBackend.h); tests provide their own.
#pragma once

#include <vector>

struct GLLayer;

class GLDrawable
{
public:
    virtual ~GLDrawable() = default;
    // Gives the bound colour renderbuffer storage of the layer's pixel size
    // and colour format, or (release) gives the storage back. False when the
    // drawable refuses.
    virtual bool RenderbufferStorage(const GLLayer& layer, bool release) = 0;
    // Shows the bound colour renderbuffer. False when presenting failed.
    virtual bool PresentRenderbuffer(const GLLayer& layer) = 0;
};

struct GLLayer
{
    float boundsWidth = 0.0f;
    float boundsHeight = 0.0f;
    float contentsScale = 1.0f;
    bool opaque = false;
    bool retainedBacking = true;
    bool rgba8 = false;
    GLDrawable* drawable = nullptr;
};

// A touch as the view receives it.
struct ViewTouch
{
    int id;
    float x, y;
    int phase;
};

struct EAGLView
{
    GLLayer layer;
    bool multipleTouchEnabled = false;
    bool exclusiveTouch = false;
    bool supportsContentScaleFactor = true;
    float contentScaleFactor = 1.0f;
    // The view's transform (a rotation) and bounds, set from the orientation
    // tables.
    float transformRotation = 0.0f;
    float boundsX = 0.0f, boundsY = 0.0f, boundsWidth = 0.0f, boundsHeight = 0.0f;

    void SetBounds(float x, float y, float width, float height)
    {
        boundsX = x;
        boundsY = y;
        boundsWidth = width;
        boundsHeight = height;
        layer.boundsWidth = width;
        layer.boundsHeight = height;
    }
    void SetContentScaleFactor(float scale)
    {
        contentScaleFactor = scale;
        layer.contentsScale = scale;
    }

    // The four touch callbacks hand the touches to the touch layer.
    void TouchesBegan(const std::vector<ViewTouch>& touches, const std::vector<ViewTouch>& allTouches);
    void TouchesMoved(const std::vector<ViewTouch>& touches, const std::vector<ViewTouch>& allTouches);
    void TouchesEnded(const std::vector<ViewTouch>& touches, const std::vector<ViewTouch>& allTouches);
    void TouchesCancelled(const std::vector<ViewTouch>& touches, const std::vector<ViewTouch>& allTouches);
};

// Switching the current GL context: the back end that made the shell's
// context answers these.
class GLContextSwitch
{
public:
    virtual ~GLContextSwitch() = default;
    virtual void* CurrentContext() = 0;
    virtual bool MakeCurrent(void* context) = 0;
};
