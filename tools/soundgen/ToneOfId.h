// The tone that soundgen gives a sound id: a fixed function of the id, so a
// test can tell from a recording which sound played. 200 Hz plus 17 Hz per
// id, distinct for ids 0 to 223 (ids repeat the cycle every 224), all
// between 200 Hz and 4 kHz.
#pragma once

inline double SoundgenToneFrequency(int id)
{
    const int step = (id % 224 + 224) % 224;
    return 200.0 + 17.0 * step;
}

// One-shot tones last 0.25 s, looped ones 1 s.
const double kSoundgenShortSeconds = 0.25;
const double kSoundgenLoopedSeconds = 1.0;
