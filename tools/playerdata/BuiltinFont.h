// The built-in font "Arial.ttf" of the engine's resource file: a bitmap font
// baked at build time from DejaVu Sans with FreeType, the printable ASCII
// codes 32 to 126 packed into one 8-bit alpha texture, with the face's
// advances, kerning pairs and line spacing.
#pragma once

#include <string>

class PlayerDataWriter;
class Object;

// The font (at pathID) referencing its material and its texture at
// materialPathID and texturePathID of the same file; null (with a message on
// stderr) when the face cannot be read.
Object* MakeBuiltinFont(PlayerDataWriter& writer, int pathID, int materialPathID, int texturePathID);
// The font's texture at pathID.
Object* MakeBuiltinFontTexture(PlayerDataWriter& writer, int pathID);
// The font's glyph table as text, for scripts that lay text out themselves:
// "spacing <line spacing>", then per glyph "glyph <code> <u0> <v0> <u1> <v1>
// <x0> <y0> <x1> <y1> <advance>" (texture coordinates of its bottom-left and
// top-right corners, its box in pixels from the pen on the baseline, y up)
// and per kerning pair "kern <first> <second> <pixels>"; empty when the
// face cannot be read.
std::string BuiltinGlyphTable();
// The width in font pixels of a line of text in the built-in font (its
// advances and kerning; characters outside it count nothing); 0 when the
// face cannot be read.
float BuiltinTextWidth(const std::string& text);
