// Sound files written by the tests themselves: WAV, AIFF, FLAC, Ogg Vorbis and
// MP3 through libsndfile, and a small hand-written four-channel MOD.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace AudioKitTest {

inline std::string FixturePath(const std::string& name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/audiokit_sound_" + std::to_string(getpid()) + "_" + name;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A test signal: a 16-bit-exact ramp-and-sine mix per channel, in [-1, 1).
inline std::vector<int16_t> TestSignal16(size_t frames, int channels)
{
    std::vector<int16_t> s(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double v = 0.6 * std::sin(2.0 * M_PI * (220.0 * (c + 1)) * static_cast<double>(i) / 48000.0) +
                             0.3 * (static_cast<double>((i * 37 + static_cast<size_t>(c) * 1000) % 2000) / 1000.0 - 1.0);
            s[i * channels + c] = static_cast<int16_t>(std::lround(v * 30000.0));
        }
    return s;
}

// Writes interleaved `samples` through libsndfile with `write` (one of the
// sf_writef_* calls); returns the file's bytes (empty on failure).
template <class T, class Write>
std::vector<uint8_t> WriteSoundFrames(const std::string& path, int format, int channels, int rate,
                                      const std::vector<T>& samples, Write write)
{
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f)
        return {};
    write(f, samples.data(), static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels)));
    sf_close(f);
    return ReadBytes(path);
}

// Writes `samples` (16-bit values, or floats in [-1, 1) for float formats)
// through libsndfile; returns the file's bytes (empty on failure).
inline std::vector<uint8_t> WriteSoundFile(const std::string& path, int format, int channels, int rate,
                                           const std::vector<int16_t>& samples)
{
    return WriteSoundFrames(path, format, channels, rate, samples, sf_writef_short);
}

inline std::vector<uint8_t> WriteSoundFileInt(const std::string& path, int format, int channels, int rate,
                                              const std::vector<int32_t>& samples)
{
    return WriteSoundFrames(path, format, channels, rate, samples, sf_writef_int);
}

// A ProTracker module: four channels, one pattern whose first row starts a
// looped square-wave sample on every channel. 64 rows at speed 6, 125 BPM:
// 7.68 seconds.
inline std::vector<uint8_t> MakeMod()
{
    std::vector<uint8_t> m(1084, 0);
    std::memcpy(m.data(), "kit test tune", 13);
    const unsigned sampleWords = 64;   // 128 bytes: two periods of a square wave
    uint8_t* s1 = m.data() + 20;       // sample 1 header
    std::memcpy(s1, "square", 6);
    s1[22] = static_cast<uint8_t>(sampleWords >> 8);
    s1[23] = static_cast<uint8_t>(sampleWords & 0xFF);
    s1[24] = 0;      // finetune
    s1[25] = 64;     // volume
    s1[26] = 0;      // repeat start (words)
    s1[27] = 0;
    s1[28] = static_cast<uint8_t>(sampleWords >> 8);   // repeat length (words)
    s1[29] = static_cast<uint8_t>(sampleWords & 0xFF);
    m[950] = 1;      // song length
    m[951] = 127;
    m[952] = 0;      // order 0: pattern 0
    std::memcpy(m.data() + 1080, "M.K.", 4);
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    const unsigned periods[4] = {428, 339, 285, 214};
    for (int ch = 0; ch < 4; ++ch) {
        uint8_t* cell = pattern.data() + ch * 4;
        const unsigned sample = 1, period = periods[ch];
        cell[0] = static_cast<uint8_t>((sample & 0xF0) | (period >> 8));
        cell[1] = static_cast<uint8_t>(period & 0xFF);
        cell[2] = static_cast<uint8_t>((sample & 0x0F) << 4);
        cell[3] = 0;
    }
    m.insert(m.end(), pattern.begin(), pattern.end());
    for (unsigned i = 0; i < sampleWords * 2; ++i)
        m.push_back(static_cast<uint8_t>((i / 32) % 2 ? 0x90 : 0x70));
    return m;
}

} // namespace AudioKitTest
