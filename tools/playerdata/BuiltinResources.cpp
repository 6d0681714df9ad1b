#include "tools/playerdata/BuiltinResources.h"

#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tools/playerdata/BuiltinMeshes.h"
#include "tools/playerdata/PlayerDataWriter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// The file's name inside the Data folder.
const char* const kResourceFileName = "duzad default resources";

const std::vector<BuiltinAsset>& Assets()
{
    static const std::vector<BuiltinAsset> assets = [] {
        std::vector<BuiltinAsset> rows;
        AppendBuiltinMeshAssets(rows);
        std::sort(rows.begin(), rows.end(),
                  [](const BuiltinAsset& a, const BuiltinAsset& b) { return a.pathID < b.pathID; });
        return rows;
    }();
    return assets;
}
} // namespace

const BuiltinAsset* GetBuiltinAssets(size_t& count)
{
    count = Assets().size();
    return Assets().data();
}

bool WriteBuiltinResources(const std::string& dataFolder)
{
    if (!CreateDirectoryRecursive(dataFolder))
    {
        std::fprintf(stderr, "playerdata: cannot make the folder '%s'\n", dataFolder.c_str());
        return false;
    }
    // The name the player opens the file by, so references between the
    // assets convert as the reader converts them back.
    PlayerDataWriter writer(kDefaultResourcesPath);
    for (const BuiltinAsset& asset : Assets())
        if (asset.make(writer, asset.pathID) == nullptr)
        {
            std::fprintf(stderr, "playerdata: cannot make the built-in asset %d\n", asset.pathID);
            return false;
        }
    return writer.WriteTo(JoinPath(dataFolder, kResourceFileName));
}
