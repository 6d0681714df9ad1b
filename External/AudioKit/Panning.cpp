/*
 * Turns directions into per-speaker gains and maps speaker modes to channel counts. PanAzimuth
 * looks up a table of speaker angles and splits the source between its two neighbours, falling
 * back to PanStereo when no table fits the channel count. SourceChannelAzimuth reads the same
 * tables, so a source channel aimed at a matching layout lands on its own speaker. No state is
 * kept between calls.
 */
#include "External/AudioKit/Panning.h"

#include <cmath>

namespace AudioKit {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.0f;

// Speaker azimuths in SDL's channel order; NAN marks the LFE.
const float kQuad[4] = {-45 * kDeg, 45 * kDeg, -135 * kDeg, 135 * kDeg};
const float k51[6] = {-30 * kDeg, 30 * kDeg, 0.0f, NAN, -110 * kDeg, 110 * kDeg};
const float k71[8] = {-30 * kDeg, 30 * kDeg, 0.0f, NAN, -150 * kDeg, 150 * kDeg, -90 * kDeg, 90 * kDeg};

const float* Layout(int channels)
{
    switch (channels) {
    case 4: return kQuad;
    case 6: return k51;
    case 8: return k71;
    default: return nullptr;
    }
}

// Brings an angle into (-pi, pi], so differences across the rear seam stay short: -290 degrees
// becomes 70.
float Wrap(float a)
{
    while (a > kPi)
        a -= 2 * kPi;
    while (a <= -kPi)
        a += 2 * kPi;
    return a;
}

} // namespace

int SpeakerModeChannels(int speakerMode)
{
    switch (speakerMode) {
    case 1: return 1;
    case 3: return 4;
    case 4: return 6;
    case 5: return 6;
    case 6: return 8;
    default: return 2;
    }
}

// Not an exact inverse of SpeakerModeChannels: mode 4 gives 6 channels, which come back as mode 5.
int ChannelsSpeakerMode(int channels)
{
    switch (channels) {
    case 1: return 1;
    case 4: return 3;
    case 6: return 5;
    case 8: return 6;
    default: return 2;
    }
}

bool IsLfe(int index, int channels)
{
    return (channels == 6 || channels == 8) && index == 3;
}

void PanStereo(float pan, int channels, float* gains)
{
    for (int i = 0; i < channels; ++i)
        gains[i] = 0.0f;
    if (channels == 1) {
        gains[0] = 1.0f;
        return;
    }
    if (pan < -1.0f)
        pan = -1.0f;
    if (pan > 1.0f)
        pan = 1.0f;
    // Maps -1..1 to 0..pi/2, where cos² + sin² = 1 keeps the power constant: pan 0 gives about
    // 0.707 on both sides.
    const float theta = (pan + 1.0f) * kPi * 0.25f;
    gains[0] = std::cos(theta);
    gains[1] = std::sin(theta);
}

void PanAzimuth(float azimuth, int channels, float* gains)
{
    if (channels <= 2) {
        // Stereo folds the rear half onto the front: only left/right is heard.
        PanStereo(std::sin(Wrap(azimuth)), channels, gains);
        return;
    }
    for (int i = 0; i < channels; ++i)
        gains[i] = 0.0f;
    const float* layout = Layout(channels);
    if (!layout) {
        PanStereo(std::sin(Wrap(azimuth)), 2, gains);
        return;
    }
    const float a = Wrap(azimuth);
    // Find the nearest speaker clockwise (right of a) and anticlockwise (left of a).
    int left = -1, right = -1;
    // Larger than pi, the widest possible gap, so the first speaker found on each side replaces
    // it.
    float leftGap = 10.0f, rightGap = 10.0f;
    for (int i = 0; i < channels; ++i) {
        if (std::isnan(layout[i]))
            continue;
        const float d = Wrap(layout[i] - a);
        if (d >= 0.0f && d < rightGap) {
            rightGap = d;
            right = i;
        }
        if (d <= 0.0f && -d < leftGap) {
            leftGap = -d;
            left = i;
        }
    }
    // A direction exactly on a speaker has gap 0 on both sides, so that speaker takes everything.
    if (left < 0 || right < 0 || left == right) {
        gains[left >= 0 ? left : right] = 1.0f;
        return;
    }
    const float span = leftGap + rightGap;
    // On 5.1, straight behind lies 70 degrees from both surrounds, so t is 0.5 and each gets about
    // 0.707.
    const float t = span > 0.0f ? leftGap / span : 0.0f;
    gains[left] = std::cos(t * kPi * 0.5f);
    gains[right] = std::sin(t * kPi * 0.5f);
}

float SourceChannelAzimuth(int index, int channels)
{
    if (channels == 2)
        return index == 0 ? -30 * kDeg : 30 * kDeg;
    const float* layout = Layout(channels);
    if (layout && !std::isnan(layout[index]))
        return layout[index];
    // Mono, the LFE and counts without a table count as straight ahead.
    return 0.0f;
}

} // namespace AudioKit
