/*
 * Builds the program's options from environment variables first and then from the arguments, left
 * to right. Parsing stops at the first error, which is left as text in the result for the caller
 * to check, or at --help. Numeric values go through range-checked helpers that write their output
 * only on success.
 */
#include "Classes/ProgramOptions.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The whole text must be a number, so empty text and "0.5s" both fail. The range test is written
// in the negative so that NaN, which fails every comparison, is refused too.
bool ParseSeconds(const char* text, double low, double high, double& out)
{
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value >= low && value <= high))
        return false;
    out = value;
    return true;
}

// A number too large for long comes back from strtol as its limit, which lies outside the ranges
// used here, so it is refused as well.
bool ParseInt(const char* text, int low, int high, int& out)
{
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high)
        return false;
    out = int(value);
    return true;
}

// An unset variable and an empty one look the same to the caller.
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The first value that is not empty wins.
void KeepFirst(std::string& field, const char* value)
{
    if (field.empty())
        field = value;
}
} // namespace

ProgramOptions ParseProgramOptions(int argc, const char* const* argv)
{
    ProgramOptions options;
    options.dataVariable = Variable("DUZAD_DATA");
    options.audioWav = Variable("DUZAD_AUDIO_WAV");
    options.pluginRecord = Variable("DUZAD_PLUGIN_RECORD");
    options.pluginAnswers = Variable("DUZAD_PLUGIN_ANSWERS");
    options.reachability = Variable("DUZAD_REACHABILITY");
    options.collectEveryFrame = Variable("DUZAD_COLLECT_EVERY_FRAME");
    options.settingsFile = Variable("ARCADE_SETTINGS");
    for (int i = 1; i < argc && options.error.empty(); ++i)
    {
        std::string option = argv[i];
        bool hasValue = i + 1 < argc;
        const char* value = hasValue ? argv[i + 1] : "";
        if (option == "--help")
        {
            options.help = true;
            break;
        }
        if (option == "--headless")
        {
            options.headless = true;
            continue;
        }
        if (option == "--es1")
        {
            options.es1 = true;
            continue;
        }
        // Names are checked before values, so an unknown option at the end is reported as unknown
        // rather than as lacking a value.
        if (option != "--app" && option != "--data" && option != "--size" && option != "--frames" &&
            option != "--orientation" && option != "--screenshots" && option != "--input" &&
            option != "--prefs" && option != "--frame-time" && option != "--url-opener")
        {
            options.error = "unknown option " + option;
            break;
        }
        if (!hasValue)
        {
            options.error = option + " needs a value";
            break;
        }
        // Steps over the value so the loop doesn't read it as an option. The value is taken as it
        // stands, even when it begins with dashes.
        ++i;
        // When an option is repeated, --data, --input and --prefs keep the first value that isn't
        // empty; the others take the last.
        if (option == "--app")
            options.app = value;
        else if (option == "--data")
            KeepFirst(options.data, value);
        else if (option == "--screenshots")
            options.screenshots = value;
        else if (option == "--input")
            KeepFirst(options.input, value);
        else if (option == "--prefs")
            KeepFirst(options.prefs, value);
        else if (option == "--url-opener")
            options.urlOpener = value;
        else if (option == "--frame-time")
        {
            if (!ParseSeconds(value, 0.0001, 1.0, options.frameTime))
                options.error = "--frame-time takes seconds from 0.0001 to 1";
        }
        else if (option == "--frames")
        {
            if (!ParseInt(value, 1, 1 << 30, options.frames))
                options.error = "--frames takes a whole number of at least 1";
        }
        else if (option == "--orientation")
        {
            if (!ParseInt(value, 1, 4, options.orientation))
                options.error = "--orientation takes 1, 2, 3 or 4";
        }
        else if (option == "--size")
        {
            // Splits at the first x: "1024x768" gives "1024" and "768". In "640x480x2" the second
            // part is "480x2", which ParseInt refuses. If only the height fails, the width has
            // already been stored, so the error must be checked before the size is used.
            const char* x = std::strchr(value, 'x');
            std::string w = x != nullptr ? std::string(value, size_t(x - value)) : std::string();
            if (x == nullptr || !ParseInt(w.c_str(), 16, 8192, options.width) ||
                !ParseInt(x + 1, 16, 8192, options.height))
                options.error = "--size takes WIDTHxHEIGHT, each 16 to 8192";
        }
    }
    return options;
}
