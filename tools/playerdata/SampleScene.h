// The small scene `playerdata sample` writes: a root game object "Root" with
// two children "Child A" and "Child B", each game object with its Transform.
// Path IDs: 1 Root, 2 its Transform, 3 Child A, 4 its Transform, 5 Child B,
// 6 its Transform.
#pragma once

#include <string>

class PlayerDataWriter;

// Builds the scene's objects in writer.
bool BuildSampleScene(PlayerDataWriter& writer);
// Builds and writes the scene as file pathName to outputPath.
bool WriteSampleScene(const std::string& pathName, const std::string& outputPath);
