// The program's command line, read once into one record. The code below the
// shell is handed the record's values (the data folder option, the input
// file, the preferences file), never the argument vector.
//
// Options that take a value read the next argument as it is, even when it
// starts with "--". Given twice, --data, --input and --prefs keep their first
// value that is not empty (an empty value counts as not given: the data folder
// and the preferences fall back to their defaults, and no input is played);
// every other option keeps its last value.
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
    // Why the command line was refused (an unknown option, a missing value or
    // a value out of range); empty when it was accepted. Reading stops at the
    // first refusal, so the other fields are then incomplete.
    std::string error;
};

// argv[0] is the program's name and is not read.
ProgramOptions ParseProgramOptions(int argc, const char* const* argv);
