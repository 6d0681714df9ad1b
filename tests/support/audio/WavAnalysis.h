// Reading a program's WAV output back and measuring a tone in it, shared by
// the audio kit's, the audio program and the cabinet program tests.
//
//   WavSamples wav;
//   ReadWav(path, wav);                                        // libsndfile
//   double hz = UpwardCrossingsPerSecond(wav.samples.data(), wav.channels, first, count, wav.rate);
#pragma once

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

struct WavSamples
{
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved
    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// False when libsndfile cannot open the file.
inline bool ReadWav(const std::string& path, WavSamples& wav)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return false;
    wav.rate = info.samplerate;
    wav.channels = info.channels;
    wav.samples.resize(size_t(info.frames) * size_t(info.channels));
    const sf_count_t read = sf_readf_float(file, wav.samples.data(), info.frames);
    wav.samples.resize(size_t(read > 0 ? read : 0) * size_t(info.channels));
    sf_close(file);
    return true;
}

// A tone's frequency: the upward zero crossings per second of one channel
// over the frames [first, first + count). `samples` points at that
// channel's first value, `stride` values apart (the channel count).
inline double UpwardCrossingsPerSecond(const float* samples, size_t stride, size_t first, size_t count, double rate)
{
    if (count == 0)
        return 0.0;
    int crossings = 0;
    for (size_t i = first + 1; i < first + count; ++i)
        if (samples[(i - 1) * stride] < 0.0f && samples[i * stride] >= 0.0f)
            ++crossings;
    return crossings * rate / static_cast<double>(count);
}

// RMS over all channels of the frames [first, first + count), in dB (a
// silent stretch gives about -240).
inline double RmsDb(const WavSamples& wav, size_t first, size_t count)
{
    const size_t begin = first * size_t(wav.channels);
    const size_t end = std::min(wav.samples.size(), (first + count) * size_t(wav.channels));
    if (end <= begin)
        return -240.0;
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += double(wav.samples[i]) * wav.samples[i];
    return 20.0 * std::log10(std::sqrt(sum / double(end - begin)) + 1e-12);
}
