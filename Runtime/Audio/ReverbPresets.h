// The 27 reverb property records shared by the reverb filter and the reverb
// zone: 0 OFF, 1 GENERIC, 2 PADDEDCELL, 3 ROOM, 4 BATHROOM, 5 LIVINGROOM,
// 6 STONEROOM, 7 AUDITORIUM, 8 CONCERTHALL, 9 CAVE, 10 ARENA, 11 HANGAR,
// 12 CARPETTEDHALLWAY, 13 HALLWAY, 14 STONECORRIDOR, 15 ALLEY, 16 FOREST,
// 17 CITY, 18 MOUNTAINS, 19 QUARRY, 20 PLAIN, 21 PARKINGLOT, 22 SEWERPIPE,
// 23 UNDERWATER, 24 DRUGGED, 25 DIZZY, 26 PSYCHOTIC. Index 27 and above
// (and below 0) mean the user's own values.
#pragma once

#include "External/AudioKit/AudioKit.h"

enum { kReverbPresetCount = 27, kReverbPresetUser = 27 };

// True for an index of the table.
inline bool IsReverbPreset(int preset)
{
    return preset >= 0 && preset < kReverbPresetCount;
}
// The record of a preset index of the table (OFF for any other index).
const AudioKit::ReverbProperties& GetReverbPreset(int preset);
