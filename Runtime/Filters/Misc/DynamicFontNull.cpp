/*
 * Keeps one pointer to the current glyph back end; it starts at the built-in null object and is
 * never null, so callers of GetDynamicFontBackEnd need no check.
 */
#include "Runtime/Filters/Misc/DynamicFontNull.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Utilities/Log.h"

namespace
{
DynamicFontNull g_NullBackEnd;
DynamicFontBackEnd* g_BackEnd = &g_NullBackEnd;
} // namespace

void DynamicFontNull::LoadFontData(Font& font)
{
    ErrorStringObject("Dynamic Font Rendering is not supported on this platform!", font.GetInstanceID());
}

bool DynamicFontNull::RenderGlyph(Font&, UInt16, int, int, DynamicGlyph& out)
{
    // Cleared so that a reused out keeps no bitmap pointer of an earlier glyph.
    out = DynamicGlyph();
    return false;
}

DynamicFontBackEnd& GetDynamicFontBackEnd()
{
    return *g_BackEnd;
}

void SetDynamicFontBackEnd(DynamicFontBackEnd* backEnd)
{
    g_BackEnd = backEnd != nullptr ? backEnd : &g_NullBackEnd;
}
