/*
 * Builds one constant table of reverb records during static initialisation and hands out
 * references into it, so callers share the records and own nothing.
 */
#include "Runtime/Audio/ReverbPresets.h"

namespace
{
const AudioKit::ReverbProperties kOff = {0,     -1,    1.0f,  -10000, -10000, 0,     1.0f,   1.0f,    1.0f,  -2602,
                                         0.007f, 200,  0.011f, 0.25f, 0.0f,   5000.0f, 250.0f, 0.0f, 0.0f, 0x33f};

struct Table
{
    AudioKit::ReverbProperties records[kReverbPresetCount];
    Table()
    {
        for (int i = 0; i < kReverbPresetCount; ++i)
        {
            records[i] = kOff;
            // Index 0 gets -1 and index 9 gets 8.
            records[i].Environment = i - 1;
        }
        // Must follow the loop, which would overwrite these values; fields not set here keep those
        // of kOff.
        AudioKit::ReverbProperties& cave = records[9];
        cave.Room = -1000;
        cave.RoomHF = 0;
        cave.DecayTime = 2.91f;
        cave.DecayHFRatio = 1.3f;
        cave.Reflections = -602;
        cave.Reverb = -302;
        cave.ReverbDelay = 0.022f;
    }
};
const Table kTable;
} // namespace

const AudioKit::ReverbProperties& GetReverbPreset(int preset)
{
    // The user index 27 also lands on record 0.
    return IsReverbPreset(preset) ? kTable.records[preset] : kTable.records[0];
}
