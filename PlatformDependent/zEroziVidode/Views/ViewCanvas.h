// Drawing the platform's views over the engine's frame: the layers that
// native modules and stand-ins register (a module's buttons and lists, the
// alerts, modal dialogs), each drawn on a canvas in view points with the
// origin at the top left, after the engine's frame and before it is shown.
//
// The shell calls DrawPlatformViews when it presents a frame, with the
// frame's framebuffer bound; every GL state it changes is put back. While
// the player is paused the engine renders nothing, so the shell presents a
// frame itself whenever PlatformViewsNeedPausedFrames answers true: the
// first such frame keeps a copy of the engine's last picture, which every
// later one (and the first after the resume) draws first, so that views
// drawn on it never pile up. OpenGL ES 2.0 contexts only; on others the
// views stay undrawn (logged once). Main thread.
#pragma once

#include "PlatformDependent/zEroziVidode/Views/ViewGeometry.h"
#include "PlatformDependent/zEroziVidode/Views/ViewText.h"

#include <functional>
#include <string>

struct ViewColor
{
    float r = 1, g = 1, b = 1, a = 1;
};

enum ViewTextAlignment
{
    kViewTextLeft,
    kViewTextCenter,
};

struct ViewTextStyle
{
    ViewFont font;
    ViewColor color{0, 0, 0, 1};
    int lines = 1; // 0: as many as the box holds
    ViewTextAlignment alignment = kViewTextLeft;
    bool centerVertically = false;
};

// The picture of a file as the views draw it (decoded once by the engine's
// texture loader); width 0 when the file is missing or no picture.
struct ViewPictureSize
{
    int width = 0, height = 0;
};

class ViewCanvas
{
public:
    // The view in points, for the status bar's orientation.
    float Width() const { return m_Width; }
    float Height() const { return m_Height; }
    // Pixels of the frame per point.
    float Scale() const { return m_Scale; }
    // Seconds since the drawing started (for what turns or blinks).
    double Time() const { return m_Time; }

    // A picture file in rect; a part of it by texture coordinates (v up).
    void Picture(const std::string& path, const ViewRect& rect, float alpha = 1.0f);
    void PicturePart(const std::string& path, const ViewRect& rect, float u0, float v0, float u1, float v1);
    // The picture fitted into rect, keeping its proportions, centred.
    void PictureFitted(const std::string& path, const ViewRect& rect);
    ViewPictureSize PictureSize(const std::string& path);
    void Fill(const ViewRect& rect, const ViewColor& color);
    // A text in box: wrapped to the box's width, at most style.lines lines
    // (the tail truncated), clipped to the box.
    void Text(const std::string& text, const ViewRect& box, const ViewTextStyle& style);
    // Only what lies inside rect is drawn until the clip is cleared.
    void Clip(const ViewRect& rect);
    void ClearClip();

private:
    friend void DrawPlatformViews(int pixelWidth, int pixelHeight, bool playerRunning);
    ViewCanvas(float width, float height, float scale, int pixelWidth, int pixelHeight, double time)
        : m_Width(width), m_Height(height), m_Scale(scale), m_PixelWidth(pixelWidth), m_PixelHeight(pixelHeight),
          m_Time(time)
    {
    }
    void Quad(unsigned texture, const ViewRect& rect, const ViewColor& tint, float u0, float v0, float u1, float v1);

    float m_Width, m_Height, m_Scale;
    int m_PixelWidth, m_PixelHeight;
    double m_Time;
};

// A layer of views: drawn in the order of `order` (lower first), when
// `shown` answers true; a shown layer makes the shell present paused
// frames. Answers the layer's handle.
int AddPlatformViewLayer(int order, std::function<bool()> shown, std::function<void(ViewCanvas&)> draw);
void RemovePlatformViewLayer(int handle);

// The layers' orders: a module's views under the alerts.
constexpr int kViewLayerModules = 100;
constexpr int kViewLayerModalDialogs = 200;
constexpr int kViewLayerAlerts = 300;

// Draws the shown layers; pixel sizes of the bound framebuffer.
void DrawPlatformViews(int pixelWidth, int pixelHeight, bool playerRunning);
// True while the player is paused and a layer is shown.
bool PlatformViewsNeedPausedFrames(bool playerRunning);
// Frees the GL objects (the context is about to go); the next draw makes
// them again.
void ReleasePlatformViewDrawing();
// How many draws since the start (tests).
int GetPlatformViewDrawCount();
