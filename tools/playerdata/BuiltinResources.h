// The engine's own resource file, "duzad default resources", in the
// player's Data folder: each asset of the built-in resource table whose class
// this program builds, made from our own content and stored at the table's
// path ID.
#pragma once

#include <string>

class PlayerDataWriter;
class Object;

// Makes one built-in asset in writer at pathID; null when it cannot.
typedef Object* (*BuiltinAssetMaker)(PlayerDataWriter& writer, int pathID);

struct BuiltinAsset
{
    int pathID;
    BuiltinAssetMaker make;
};

// The assets written, in ascending path ID: the primitive meshes, the spot
// cookie "Soft.psd", the built-in shaders of data/shaders, the font's
// material "Arial.ttf", the font and its texture, "Default-Diffuse.mat" and
// the default skin's images; the skin and its script are written by
// WriteBuiltinResources from their description (BuiltinSkin.h).
const BuiltinAsset* GetBuiltinAssets(size_t& count);

// Writes dataFolder/"duzad default resources" (making the folder). With the
// engine interface assembly the file also holds the default skin
// "GameSkin/GameSkin.guiskin" and its script (the managed runtime starts for
// it, once per process, and the assembly is copied into dataFolder/Managed);
// without, it has no skin. With fontArraysInResourceImage the font's arrays
// are kept in its resource image "duzad default resources.res". Needs a
// persistent manager and the class registry (with scripting for the skin);
// false (with a message on stderr) on failure.
bool WriteBuiltinResources(const std::string& dataFolder, const std::string& engineAssembly = std::string(),
                           bool fontArraysInResourceImage = false);
