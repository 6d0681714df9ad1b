// The program's command line and its environment switches, read once into
// one record. The code below the shell is handed the record's values (the
// data folder, the input file, the preferences file, the test switches),
// never the argument vector nor the environment; the platform's own
// variables (HOME, XDG_*, LANGUAGE, LC_ALL, LANG, DISPLAY, XDG_RUNTIME_DIR,
// PULSE_SERVER) stay with the device layer that reads them.
//
// Options that take a value read the next argument as it is, even when it
// starts with "--". Given twice, --data, --input and --prefs keep their first
// value that is not empty (an empty value counts as not given: the data folder
// and the preferences fall back to their defaults, and no input is played);
// every other option keeps its last value. --help stops the reading: the
// program then prints its usage on standard output and exits with status 0.
//
// The environment switches, each a variable's text (empty when it is unset
// or empty, which count alike):
//   DUZAD_DATA            the data folder when neither --app nor --data
//                         names one
//   DUZAD_AUDIO_WAV       the WAV file the sound goes to instead of the audio
//                         device: at real-time pace, or with --frame-time
//                         mixed frame by frame on the simulated clock
//   DUZAD_PLUGIN_RECORD   the file the plug-in stand-ins append each call to
//   DUZAD_PLUGIN_ANSWERS  the file of answers the plug-in stand-ins give
//   DUZAD_REACHABILITY    the internet reachability reported: 0, 1 or 2
//                         (another text is reported once and ignored)
//   DUZAD_COLLECT_EVERY_FRAME  1: a full collection of the managed heap after
//                         every frame (a test switch)
//   ARCADE_SETTINGS       the deployment settings file of the network
//                         services and the cross-promotion module, instead
//                         of settings.json in the data folder
#pragma once

#include <string>

struct ProgramOptions
{
    std::string app;
    std::string data;
    bool headless = false;
    bool es1 = false;
    int width = 960;
    int height = 640;
    int frames = 0;      // 0: no frame limit
    int orientation = 0; // 0: from the window's aspect
    std::string screenshots;
    std::string input;
    std::string prefs;
    double frameTime = 0.0; // 0: real time
    std::string urlOpener;
    bool help = false;
    // The environment switches above, in their order.
    std::string dataVariable;  // DUZAD_DATA
    std::string audioWav;      // DUZAD_AUDIO_WAV
    std::string pluginRecord;  // DUZAD_PLUGIN_RECORD
    std::string pluginAnswers; // DUZAD_PLUGIN_ANSWERS
    std::string reachability;  // DUZAD_REACHABILITY
    std::string collectEveryFrame; // DUZAD_COLLECT_EVERY_FRAME
    std::string settingsFile;  // ARCADE_SETTINGS
    // Why the command line was refused (an unknown option, a missing value or
    // a value out of range); empty when it was accepted. Reading stops at the
    // first refusal, so the other fields are then incomplete.
    std::string error;
};

// argv[0] is the program's name and is not read. The environment switches
// are read from the process's environment.
ProgramOptions ParseProgramOptions(int argc, const char* const* argv);
