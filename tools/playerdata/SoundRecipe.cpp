/*
 * Turns recipe text into the bytes of an audio file held in memory. The recipe is read line by
 * line into settings, partials and note lists. A module is then assembled byte by byte, while the
 * other formats sum the partials into one mono float buffer, fade and clip it, and hand it to
 * libsndfile. The encoder writes through callbacks into a MemoryFile, so only the spoken voices
 * touch the disk, as temporary WAV files.
 */
#include "tools/playerdata/SoundRecipe.h"

#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

extern char** environ;

namespace
{
// One sound source of the mix. A tone uses a as its frequency, a sweep goes from a to b, noise
// uses seed and a voice uses samples; amplitude scales each of them.
struct Partial
{
    enum Kind
    {
        kTone,
        kSweep,
        kNoise,
        kVoice,
    };
    Kind kind;
    double a = 0.0, b = 0.0, amplitude = 0.0, tremolo = 0.0;
    uint32_t seed = 1;
    std::vector<float> samples; // a voice, at the recipe's rate
};

// Speaks text with espeak-ng into a temporary WAV (no shell: the text is one
// argument) and reads it back resampled to rate.
bool Speak(const std::string& text, double rate, std::vector<float>& out, std::string& error)
{
    // mkstemp replaces the X characters in place and creates the file, so path must be a writable
    // array. Only the name is needed afterwards.
    char path[] = "/tmp/playerdata-voice-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
    {
        error = "cannot make a temporary file for espeak-ng";
        return false;
    }
    close(fd);
    // The "--" ends the options, so a text that begins with a dash is still spoken.
    const char* argv[] = {"espeak-ng", "-w", path, "--", text.c_str(), nullptr};
    pid_t pid = 0;
    int status = -1;
    // Evaluated left to right: waitpid runs only when the spawn worked, and status is read only
    // when the wait succeeded. Anything but exit code 0 counts as failure.
    if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::remove(path);
        error = "espeak-ng could not speak '" + text + "'";
        return false;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    std::vector<float> spoken;
    if (file != nullptr)
    {
        std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
        sf_readf_float(file, frames.data(), info.frames);
        sf_close(file);
        // Keeps the first channel of each frame.
        for (size_t i = 0; i < size_t(info.frames); ++i)
            spoken.push_back(frames[i * size_t(info.channels)]);
    }
    std::remove(path);
    if (spoken.empty() || info.samplerate <= 0)
    {
        error = "espeak-ng wrote no sound for '" + text + "'";
        return false;
    }
    // Source samples per output sample: a 22050 Hz voice at a rate of 44100 gives 0.5, so every
    // second output sample lies halfway between two source samples.
    const double step = double(info.samplerate) / rate;
    out.clear();
    // The bound keeps spoken[i + 1] inside the vector.
    for (double position = 0.0; position + 1.0 < double(spoken.size()); position += step)
    {
        const size_t i = size_t(position);
        const double f = position - double(i);
        out.push_back(float(spoken[i] * (1.0 - f) + spoken[i + 1] * f));
    }
    return true;
}

// The ProTracker period of a note name such as "C-2" or "A#3"; 0 when it is none.
unsigned NotePeriod(const std::string& name)
{
    static const char* const kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    static const unsigned kOctave2[12] = {428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226};
    // Three characters are required, so a natural note carries a dash: "C-2", not "C2".
    if (name.size() != 3 || name[2] < '1' || name[2] > '3')
        return 0;
    for (int i = 0; i < 12; ++i)
        if (name.compare(0, 2, kNames[i]) == 0)
        {
            const int octave = name[2] - '0';
            // Doubling the period lowers the pitch by an octave: C is 856, 428 and 214 in octaves
            // 1 to 3. Odd periods round down, so G-3 is 285 / 2 = 142.
            return octave == 1 ? kOctave2[i] * 2 : octave == 2 ? kOctave2[i] : kOctave2[i] / 2;
        }
    return 0;
}

// A four-channel module: one 64-row pattern, one looped square-wave sample.
std::string MakeModule(const std::vector<std::vector<unsigned>>& channels)
{
    // 20 bytes of title, 31 sample headers of 30 bytes, the song length, one further byte, 128
    // orders and a 4-byte tag: 20 + 930 + 2 + 128 + 4 = 1084.
    std::string m(1084, '\0');
    std::memcpy(&m[0], "duzad demo tune", 15);
    const unsigned sampleWords = 32; // 64 bytes: one period of a square wave
    char* header = &m[20];
    std::memcpy(header, "square", 6);
    // Lengths are big-endian and count 16-bit words. The loop length set below equals the sample
    // length and the loop start stays 0, so the whole sample repeats.
    header[22] = char(sampleWords >> 8);
    header[23] = char(sampleWords & 0xFF);
    header[25] = 40; // volume
    header[28] = char(sampleWords >> 8);
    header[29] = char(sampleWords & 0xFF);
    m[950] = 1;   // song length
    m[951] = 127;
    m[952] = 0;   // order 0: pattern 0
    std::memcpy(&m[1080], "M.K.", 4);
    std::string pattern(64 * 4 * 4, '\0');
    // Each note starts four rows after the one before it, so 16 notes fill the pattern and further
    // ones are dropped.
    for (size_t ch = 0; ch < 4 && ch < channels.size(); ++ch)
        for (size_t n = 0; n < channels[ch].size() && n * 4 < 64; ++n)
        {
            const unsigned period = channels[ch][n];
            if (period == 0)
                continue;
            // A row has four cells of 4 bytes. Note 5 of channel 2 is at row 20, byte (20 * 4 + 2)
            // * 4 = 328.
            char* cell = &pattern[((n * 4) * 4 + ch) * 4];
            // The sample number is split between bytes 0 and 2, around the 12-bit period. C-2 is
            // 428, or 0x1AC, which gives 01 AC 10 and a zero last byte.
            cell[0] = char((1 & 0xF0) | (period >> 8));
            cell[1] = char(period & 0xFF);
            cell[2] = char((1 & 0x0F) << 4);
        }
    m += pattern;
    // Signed 8-bit samples: 32 bytes at +96, then 32 at -96.
    for (unsigned i = 0; i < sampleWords * 2; ++i)
        m.push_back(char(i < sampleWords ? 0x60 : 0xA0));
    return m;
}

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

// The position may pass the end but not go below 0. A later Write fills the gap with zeros.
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

// Grows the bytes only when the write passes their end, so going back to patch a header keeps what
// follows it.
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
    // These defaults hold for a recipe without such lines. Settings may come after the tones they
    // affect, because synthesis starts once the text is read. A voice is resampled while its line
    // is read, so its rate line must come first.
    std::string format = "wav";
    double rate = 22050.0, length = 1.0, fade = 0.0;
    std::vector<Partial> partials;
    std::vector<std::vector<unsigned>> channels(4);
    std::istringstream lines(recipe);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        // A comment starts at a '#' that begins a word (note names hold one).
        for (size_t hash = line.find('#'); hash != std::string::npos; hash = line.find('#', hash + 1))
            if (hash == 0 || std::isspace(static_cast<unsigned char>(line[hash - 1])))
            {
                line.erase(hash);
                break;
            }
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword))
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        Partial partial;
        bool ok = true;
        if (keyword == "format")
            ok = bool(words >> format) && (format == "wav" || format == "ogg" || format == "mp3" || format == "mod");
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
            // Optional, and not part of ok: when the word is absent the tremolo stays 0, which
            // means none.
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
        else if (keyword == "voice")
        {
            partial.kind = Partial::kVoice;
            std::string text;
            // Takes the rest of the line, spaces included, as the text to speak.
            ok = bool(words >> partial.amplitude) && bool(std::getline(words >> std::ws, text)) && !text.empty();
            if (ok && !Speak(text, rate, partial.samples, error))
            {
                error = where + error;
                return false;
            }
            partials.push_back(partial);
        }
        else if (keyword == "channel")
        {
            int channel = -1;
            ok = bool(words >> channel) && channel >= 0 && channel < 4;
            // Runs only while ok holds, so a bad channel number never indexes channels. A second
            // line for the same channel appends to its notes.
            for (std::string note; ok && (words >> note);)
            {
                const unsigned period = note == "-" ? 0 : NotePeriod(note);
                ok = note == "-" || period != 0;
                channels[size_t(channel)].push_back(period);
            }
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

    // A module uses only the channel lines; rate, length, fade and partials have no effect on it.
    if (format == "mod")
    {
        bytes = MakeModule(channels);
        return true;
    }

    const size_t frames = size_t(std::lround(rate * length));
    std::vector<float> samples(frames, 0.0f);
    for (Partial& partial : partials)
    {
        // The generator restarts for each partial, so noise lines with equal seeds add up the same
        // samples. Seed 0 acts as 1.
        uint32_t state = partial.seed != 0 ? partial.seed : 1;
        for (size_t i = 0; i < frames; ++i)
        {
            const double t = double(i) / rate;
            double v = 0.0;
            // The sweep's phase is the integral of its frequency. From 200 to 600 Hz over 2 s it
            // passes 400 Hz at t = 1.
            if (partial.kind == Partial::kTone)
            {
                v = std::sin(2.0 * M_PI * partial.a * t);
                // The gain swings between 0 and 1 and starts at 0.5.
                if (partial.tremolo > 0.0)
                    v *= 0.5 + 0.5 * std::sin(2.0 * M_PI * partial.tremolo * t);
            }
            else if (partial.kind == Partial::kSweep)
                v = std::sin(2.0 * M_PI * (partial.a * t + 0.5 * (partial.b - partial.a) * t * t / length));
            else if (partial.kind == Partial::kVoice)
                v = i < partial.samples.size() ? partial.samples[i] : 0.0;
            else
            {
                // The 32-bit product wraps on purpose. The top 24 bits divided by 2^23 lie in [0,
                // 2), so v lies in [-1, 1).
                state = state * 1664525u + 1013904223u;
                v = double(state >> 8) / double(1u << 23) - 1.0;
            }
            samples[i] += float(v * partial.amplitude);
        }
    }
    // Capped at half the sound so that the two ramps never overlap: a fade of 2 s on 1 s at 22050
    // Hz becomes 11025 frames. With no fade neither branch below is taken, which also avoids
    // dividing by zero.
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
    // The order is fixed by libsndfile's structure: length, seek, read, write, tell.
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (out == nullptr)
    {
        error = std::string("cannot encode ") + format + ": " + sf_strerror(nullptr);
        return false;
    }
    const sf_count_t written = sf_writef_float(out, samples.data(), sf_count_t(frames));
    // Closing finishes the encoded stream through the callbacks, so file.bytes is complete only
    // after it.
    sf_close(out);
    if (written != sf_count_t(frames))
    {
        error = "the encoder took " + std::to_string(written) + " of " + std::to_string(frames) + " frames";
        return false;
    }
    bytes = std::move(file.bytes);
    return true;
}
