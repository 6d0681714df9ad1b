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
// the default skin's images; the table's other classes (scripts) join as
// they exist.
const BuiltinAsset* GetBuiltinAssets(size_t& count);

// Writes dataFolder/"duzad default resources" (making the folder), with the
// font's arrays in its resource image "duzad default resources.res" when
// fontArraysInResourceImage is set. Needs a persistent manager and the class
// registry; false (with a message on stderr) on failure.
bool WriteBuiltinResources(const std::string& dataFolder, bool fontArraysInResourceImage = false);
