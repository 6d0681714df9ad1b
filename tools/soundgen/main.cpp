// soundgen: a title's home-made sound files, one short tone per sound id,
// rendered by the player-data builder's sound recipes (so the demo's sounds
// and the cabinets' tones come from one renderer) as 16-bit mono PCM WAV.
//
//   soundgen --out <folder> --pattern <name with %d> [--rate <Hz>]
//            [--looped <ids>] <ids>...
//
// Ids are decimal, 0 to 65535, each word a single id or a range "A-B"; the
// file of id N is the pattern with %d replaced by N (the pattern is a file
// name: one %d, no folder). Looped ids get a 1 s tone, the others 0.25 s;
// the frequency is SoundgenToneFrequency(id). Exits 0, or 1 with a message.
#include "tools/playerdata/SoundRecipe.h"
#include "tools/soundgen/ToneOfId.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
int Fail(const std::string& message)
{
    std::fprintf(stderr, "soundgen: %s\n", message.c_str());
    return 1;
}

bool ParseId(const std::string& text, int& id)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    id = std::atoi(text.c_str());
    return id <= 0xFFFF;
}

// One word of ids: "N" or "A-B" with A <= B.
bool ParseIds(const std::string& word, std::set<int>& ids)
{
    const size_t dash = word.find('-');
    int first = 0, last = 0;
    if (dash == std::string::npos)
    {
        if (!ParseId(word, first))
            return false;
        last = first;
    }
    else if (!ParseId(word.substr(0, dash), first) || !ParseId(word.substr(dash + 1), last) || first > last)
        return false;
    for (int id = first; id <= last; ++id)
        ids.insert(id);
    return true;
}

// A comma-separated list of id words.
bool ParseIdList(const std::string& list, std::set<int>& ids)
{
    std::stringstream in(list);
    std::string word;
    bool any = false;
    while (std::getline(in, word, ','))
    {
        if (!ParseIds(word, ids))
            return false;
        any = true;
    }
    return any;
}

bool ValidPattern(const std::string& pattern)
{
    const size_t at = pattern.find('%');
    return at != std::string::npos && pattern.compare(at, 2, "%d") == 0 &&
           pattern.find('%', at + 1) == std::string::npos && pattern.find('/') == std::string::npos &&
           pattern.size() > 2;
}
} // namespace

const char kUsage[] =
    "usage: soundgen --out <folder> --pattern <name with %d> [--rate <Hz>] [--looped <ids>] <ids>...";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::printf("%s\n", kUsage);
        return 0;
    }
    std::string out, pattern;
    int rate = 22050;
    std::set<int> ids, looped;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue)
            out = argv[++i];
        else if (arg == "--pattern" && hasValue)
            pattern = argv[++i];
        else if (arg == "--rate" && hasValue)
        {
            rate = std::atoi(argv[++i]);
            if (rate < 8000 || rate > 192000)
                return Fail("the rate must be 8000 to 192000 Hz");
        }
        else if (arg == "--looped" && hasValue)
        {
            if (!ParseIdList(argv[++i], looped))
                return Fail(std::string("bad looped ids '") + argv[i] + "'");
        }
        else if (arg.rfind("--", 0) == 0)
            return Fail("unknown option '" + arg + "'");
        else if (!ParseIds(arg, ids))
            return Fail("bad sound id '" + arg + "' (0 to 65535, or A-B)");
    }
    if (out.empty() || pattern.empty() || ids.empty())
        return Fail(kUsage);
    if (!ValidPattern(pattern))
        return Fail("the pattern '" + pattern + "' must be a file name with one %d");
    for (int id : looped)
        if (ids.count(id) == 0)
            return Fail("looped id " + std::to_string(id) + " is not among the ids");
    std::error_code code;
    std::filesystem::create_directories(out, code);
    if (code)
        return Fail("cannot make the folder '" + out + "': " + code.message());

    const size_t at = pattern.find("%d");
    for (int id : ids)
    {
        std::ostringstream recipe;
        recipe.imbue(std::locale::classic());
        recipe << "format wav\n"
               << "rate " << rate << "\n"
               << "length " << (looped.count(id) ? kSoundgenLoopedSeconds : kSoundgenShortSeconds) << "\n"
               << "tone " << SoundgenToneFrequency(id) << " 0.5\n"
               << "fade 0.005\n";
        std::string bytes, error;
        if (!RenderSoundRecipe(recipe.str(), bytes, error))
            return Fail("id " + std::to_string(id) + ": " + error);
        const std::string name = pattern.substr(0, at) + std::to_string(id) + pattern.substr(at + 2);
        const std::filesystem::path path = std::filesystem::path(out) / name;
        const std::filesystem::path temporary = path.string() + ".part";
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!file.flush())
                return Fail("cannot write '" + temporary.string() + "'");
        }
        std::filesystem::rename(temporary, path, code);
        if (code)
            return Fail("cannot write '" + path.string() + "': " + code.message());
    }
    return 0;
}
