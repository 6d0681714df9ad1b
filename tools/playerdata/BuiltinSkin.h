// The default GUI skin's 26 images ("GameSkin/box.png" ... "GameSkin/textfield
// hover.png", path IDs 11001 to 11026), drawn in code: rounded frames whose
// fill, rim and size say which control and state they stand for. Each is a
// small RGBA32 texture without mip maps, clamped and bilinear, named after its
// file without folder and extension.
#pragma once

#include "tools/playerdata/BuiltinResources.h"

#include <cstdint>
#include <vector>

struct SkinColor
{
    uint8_t r, g, b, a;
};

// The drawing of one skin image: size, fill, rim colour and extras.
struct SkinImageStyle
{
    const char* fileName; // "GameSkin/box.png"
    int pathID;
    int width;
    int height;
    SkinColor fill;
    SkinColor rim;
    int radius;    // corner radius in pixels
    bool check;    // a check mark (the "on" toggles)
    bool titleBar; // a darker band along the top (the windows)
};

// The 26 styles in path-ID order.
const std::vector<SkinImageStyle>& GetSkinImageStyles();

// RGBA8 pixels of a style, rows bottom-up as a texture stores them.
std::vector<uint8_t> DrawSkinImage(const SkinImageStyle& style);

// The built-in asset rows of the 26 images, in ascending path ID.
void AppendBuiltinSkinAssets(std::vector<BuiltinAsset>& assets);

// The default skin "GameSkin/GameSkin.guiskin" (path ID 11000) and its script
// "GUISkin" (12001) as a text description (TextDescription.h) of two objects
// of the built-in file: a script object of DovedArizez.GUISkin with its
// twenty styles over the images, which needs the engine interface assembly.
const char* GetDefaultSkinDescription();
