// Speaker layouts and constant-power panning (private to the kit).
#pragma once

namespace AudioKit {

constexpr int kMaxChannels = 8;

// Output channel count of a speaker mode: 1, 2, 4, 6 or 8; raw and the
// matrix-encoded mode play as stereo, surround as 5.1 with a silent LFE.
int SpeakerModeChannels(int speakerMode);
// The speaker mode whose layout has `channels` channels (2 when none has).
int ChannelsSpeakerMode(int channels);

// Gains for a source at `azimuth` radians (0 ahead, positive to the right) on
// an output of `channels` channels in SDL's channel order: the two speakers
// around the direction share it with constant power; the LFE gets nothing.
void PanAzimuth(float azimuth, int channels, float* gains);
// 2D pan of one source channel: -1 left .. 1 right, constant power, front pair.
void PanStereo(float pan, int channels, float* gains);
// Azimuth of channel `index` of a source with `channels` channels (the
// speaker's own direction), used to fold multichannel sources down.
float SourceChannelAzimuth(int index, int channels);
// True for the LFE channel of a 5.1 or 7.1 layout.
bool IsLfe(int index, int channels);

} // namespace AudioKit
