/*
 * Turns the words of a command line into an archive description, loads the named files into it and
 * writes the encoded result to disk. Parsing comes first and reports bad usage before any input is
 * opened; the files are then read in the order given, the archive is encoded in memory, and only
 * then is the output path written. The levels are first kept as file counts and later turned into
 * the index of each level's last file.
 */
#include "tools/playerdata/ArchiveCommand.h"

#include "PlatformDependent/CommonWebPlugin/ArchiveWriter.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <climits>
#include <cstdlib>
#include <set>

namespace
{
bool ParseNumber(const std::string& text, int32_t& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // A tail such as the "x" of "3x" leaves end before the terminator, and so does text without
    // digits. The range test matters where long has 64 bits: 3000000000 parses there but does not
    // fit an int32_t.
    if (*end != 0 || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = int32_t(value);
    return true;
}

ArchiveCommandResult BadUsage(std::string& error, const std::string& text)
{
    error = text;
    return kArchiveBadUsage;
}
} // namespace

ArchiveCommandResult RunArchiveCommand(const std::vector<std::string>& arguments, std::string& error)
{
    // An option in first place is refused here, so "--raw" is never taken for the name of the
    // output file.
    if (arguments.empty() || arguments[0].empty() || arguments[0][0] == '-')
        return BadUsage(error, "the archive's path comes first");
    const std::string output = arguments[0];
    ArchiveDescription description;
    struct Input
    {
        std::string name;
        std::string path;
    };
    std::vector<Input> inputs;
    std::vector<size_t> levelFileCounts; // files of each level
    for (size_t i = 1; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        if (argument == "--raw")
            description.compressed = false;
        else if (argument == "--version" || argument == "--levels-needed")
        {
            int32_t value = 0;
            // The next word is taken as the value whatever it looks like, so "-1" is read as a
            // number and not as an option. The index then steps past it.
            if (i + 1 >= arguments.size() || !ParseNumber(arguments[i + 1], value))
                return BadUsage(error, argument + " needs a number");
            (argument == "--version" ? description.version : description.levelsNeeded) = value;
            ++i;
        }
        else if (argument == "--level")
            levelFileCounts.push_back(0);
        else if (!argument.empty() && argument[0] == '-')
            return BadUsage(error, "unknown option '" + argument + "'");
        else
        {
            if (levelFileCounts.empty())
                return BadUsage(error, "'" + argument + "' comes before the first --level");
            // The split is at the first '=': "a=b=c" stores the file "b=c" under the name "a". A
            // path that contains '=' therefore needs an explicit name in front.
            const size_t equals = argument.find('=');
            Input input;
            input.path = equals == std::string::npos ? argument : argument.substr(equals + 1);
            input.name = equals == std::string::npos ? PathLastComponent(argument) : argument.substr(0, equals);
            if (input.name.empty() || input.path.empty())
                return BadUsage(error, "'" + argument + "' lacks a name or a path");
            inputs.push_back(input);
            ++levelFileCounts.back();
        }
    }
    if (levelFileCounts.empty())
        return BadUsage(error, "an archive needs at least one --level");
    size_t lastFile = 0;
    for (size_t count : levelFileCounts)
    {
        if (count == 0)
            return BadUsage(error, "every --level needs at least one file");
        lastFile += count;
        // The ends are inclusive indices into the file list: levels of 2 and 3 files give 1 and 4.
        // Refusing empty levels above keeps the subtraction from wrapping below zero.
        description.levelEnds.push_back(lastFile - 1);
    }

    // The directory finds files by name: a name may appear once.
    std::set<std::string> names;
    for (const Input& input : inputs)
    {
        if (!names.insert(input.name).second)
        {
            error = "the name '" + input.name + "' appears twice";
            return kArchiveFailed;
        }
        std::string bytes;
        if (!ReadWholeFile(input.path, bytes))
        {
            error = "cannot read '" + input.path + "'";
            return kArchiveFailed;
        }
        description.files.push_back(ArchiveFile{input.name, std::vector<uint8_t>(bytes.begin(), bytes.end())});
    }

    std::vector<uint8_t> archive;
    std::string writerError;
    if (!WriteStreamedArchive(description, archive, nullptr, &writerError))
    {
        error = "cannot write the archive: " + writerError;
        return kArchiveFailed;
    }
    // The size is compared before the cast, since the write call takes its length as an int.
    if (archive.size() > size_t(INT_MAX) || !WriteBytesToFile(archive.data(), int(archive.size()), output))
    {
        error = "cannot write '" + output + "'";
        return kArchiveFailed;
    }
    return kArchiveWritten;
}
