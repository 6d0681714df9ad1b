#include "tools/playerdata/SoundRecipe.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

namespace
{
struct Partial
{
    enum Kind
    {
        kTone,
        kSweep,
        kNoise,
    };
    Kind kind;
    double a = 0.0, b = 0.0, amplitude = 0.0, tremolo = 0.0;
    uint32_t seed = 1;
};

// libsndfile writing into a growing byte string.
struct MemoryFile
{
    std::string bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* user)
{
    return sf_count_t(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.position : sf_count_t(file.bytes.size());
    file.position = std::max<sf_count_t>(0, base + offset);
    return file.position;
}

sf_count_t Read(void* out, sf_count_t count, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    const sf_count_t available = std::max<sf_count_t>(0, sf_count_t(file.bytes.size()) - file.position);
    const sf_count_t n = std::min(count, available);
    std::memcpy(out, file.bytes.data() + file.position, size_t(n));
    file.position += n;
    return n;
}

sf_count_t Write(const void* in, sf_count_t count, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    const size_t end = size_t(file.position + count);
    if (file.bytes.size() < end)
        file.bytes.resize(end);
    std::memcpy(&file.bytes[size_t(file.position)], in, size_t(count));
    file.position += count;
    return count;
}

sf_count_t Tell(void* user)
{
    return static_cast<MemoryFile*>(user)->position;
}
} // namespace

bool RenderSoundRecipe(const std::string& recipe, std::string& bytes, std::string& error)
{
    std::string format = "wav";
    double rate = 22050.0, length = 1.0, fade = 0.0;
    std::vector<Partial> partials;
    std::istringstream lines(recipe);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword))
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        Partial partial;
        bool ok = true;
        if (keyword == "format")
            ok = bool(words >> format) && (format == "wav" || format == "ogg" || format == "mp3");
        else if (keyword == "rate")
            ok = bool(words >> rate) && rate >= 8000.0 && rate <= 48000.0;
        else if (keyword == "length")
            ok = bool(words >> length) && length > 0.0 && length <= 60.0;
        else if (keyword == "fade")
            ok = bool(words >> fade) && fade >= 0.0;
        else if (keyword == "tone")
        {
            partial.kind = Partial::kTone;
            ok = bool(words >> partial.a >> partial.amplitude);
            words >> partial.tremolo;
            partials.push_back(partial);
        }
        else if (keyword == "sweep")
        {
            partial.kind = Partial::kSweep;
            ok = bool(words >> partial.a >> partial.b >> partial.amplitude);
            partials.push_back(partial);
        }
        else if (keyword == "noise")
        {
            partial.kind = Partial::kNoise;
            ok = bool(words >> partial.amplitude);
            words >> partial.seed;
            partials.push_back(partial);
        }
        else
        {
            error = where + "unknown word '" + keyword + "'";
            return false;
        }
        if (!ok)
        {
            error = where + "bad '" + keyword + "' line";
            return false;
        }
    }

    const size_t frames = size_t(std::lround(rate * length));
    std::vector<float> samples(frames, 0.0f);
    for (Partial& partial : partials)
    {
        uint32_t state = partial.seed != 0 ? partial.seed : 1;
        for (size_t i = 0; i < frames; ++i)
        {
            const double t = double(i) / rate;
            double v = 0.0;
            if (partial.kind == Partial::kTone)
            {
                v = std::sin(2.0 * M_PI * partial.a * t);
                if (partial.tremolo > 0.0)
                    v *= 0.5 + 0.5 * std::sin(2.0 * M_PI * partial.tremolo * t);
            }
            else if (partial.kind == Partial::kSweep)
                v = std::sin(2.0 * M_PI * (partial.a * t + 0.5 * (partial.b - partial.a) * t * t / length));
            else
            {
                state = state * 1664525u + 1013904223u;
                v = double(state >> 8) / double(1u << 23) - 1.0;
            }
            samples[i] += float(v * partial.amplitude);
        }
    }
    const size_t fadeFrames = std::min(frames / 2, size_t(fade * rate));
    for (size_t i = 0; i < frames; ++i)
    {
        float gain = 1.0f;
        if (i < fadeFrames)
            gain = float(i) / float(fadeFrames);
        else if (frames - 1 - i < fadeFrames)
            gain = float(frames - 1 - i) / float(fadeFrames);
        samples[i] = std::clamp(samples[i] * gain, -1.0f, 1.0f);
    }

    SF_INFO info{};
    info.channels = 1;
    info.samplerate = int(rate);
    info.format = format == "ogg"   ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS)
                  : format == "mp3" ? (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III)
                                    : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    MemoryFile file;
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (out == nullptr)
    {
        error = std::string("cannot encode ") + format + ": " + sf_strerror(nullptr);
        return false;
    }
    const sf_count_t written = sf_writef_float(out, samples.data(), sf_count_t(frames));
    sf_close(out);
    if (written != sf_count_t(frames))
    {
        error = "the encoder took " + std::to_string(written) + " of " + std::to_string(frames) + " frames";
        return false;
    }
    bytes = std::move(file.bytes);
    return true;
}
