// The objects that survive a level change (DontDestroyOnLoad): instance IDs,
// ascending and without duplicates. The player keeps what these objects
// reference when it unloads a level. Main thread only.
#pragma once

#include <vector>

class Object;

void DontDestroyOnLoad(Object* object);
// DontDestroyOnLoad while the world runs; nothing otherwise.
void DontDestroyOnLoadIfPlaying(Object* object);
const std::vector<int>& GetSurvivingObjects();
void ClearSurvivingObjects();
