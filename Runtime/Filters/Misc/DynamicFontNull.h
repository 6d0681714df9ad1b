// The glyph renderer of dynamic fonts. DynamicFontBackEnd is what the glyph
// cache of Font calls; this platform installs the null back end, which
// reports that dynamic fonts are not supported, declares itself unavailable
// and renders no glyph (a dynamic font then draws nothing but does not fail).
// Tests install their own back end with SetDynamicFontBackEnd. Main thread
// only.
#pragma once

#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/TransferFlags.h"

class Font;

// One rendered glyph: an 8-bit coverage bitmap of width x height texels with
// rows pitch bytes apart, the quad relative to the pen and the advance. The
// bitmap stays valid until the next call of the back end.
struct DynamicGlyph
{
    const UInt8* bitmap = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    Rectf vert;
    float advance = 0.0f;
};

class DynamicFontBackEnd
{
public:
    virtual ~DynamicFontBackEnd() = default;
    // Last step of a font's construction, first step of its destruction.
    virtual void InitFont(Font& font) {}
    virtual void CleanupFont(Font& font) {}
    // Called by the after-load of a dynamic font.
    virtual void LoadFontData(Font& font) = 0;
    // Asked before each glyph request of the cache.
    virtual bool IsAvailable() const = 0;
    // style already holds the font's default style bits. False: no bitmap.
    virtual bool RenderGlyph(Font& font, UInt16 code, int size, int style, DynamicGlyph& out) = 0;
};

class DynamicFontNull : public DynamicFontBackEnd
{
public:
    void LoadFontData(Font& font) override;
    bool IsAvailable() const override { return false; }
    bool RenderGlyph(Font& font, UInt16 code, int size, int style, DynamicGlyph& out) override;
};

DynamicFontBackEnd& GetDynamicFontBackEnd();
// Replaces the back end (not owned); null restores the null back end.
void SetDynamicFontBackEnd(DynamicFontBackEnd* backEnd);
