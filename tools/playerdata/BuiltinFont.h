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
