// The application's folders as scripts see them.
#pragma once

#include <string>

// JoinPath(bundle folder, "Data").
std::string GetAppDataPath();
// JoinPath(GetAppDataPath(), "Raw").
std::string GetStreamingAssetsPath();
// The user's caches folder, created with its parents; empty when the platform
// gives none or it cannot be created.
std::string GetTemporaryCachePath();
// The user's documents folder, likewise.
std::string GetPersistentDataPath();
