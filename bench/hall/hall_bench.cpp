// Frames per second of the demo tour: the player run headless on the demo
// data, playing data/hall/tour.txt (the intro, the title, the main menu, the
// hall and the way to a cabinet) on a fixed frame time, once at 240 x 160 and
// once at 960 x 640; the tour's `size` line scales its touches to either
// view. Each run is
//
//   arcade --headless --frame-time 0.0166667 --size WxH --data DIR
//          --prefs <fresh prefs.json> --input TOUR --frames N --screenshots <folder>
//
// and is timed from its start to its exit, so the figure includes the
// player's start and exit (player_bench measures those alone). A run fails
// when arcade exits with a status other than 0 or leaves no screenshot.
//
//   hall_bench [--arcade PATH] [--data DIR] [--tour FILE] [--frames N] [--short]
//
// Defaults: the arcade program beside this one; the demo data built into a
// temporary folder with the playerdata program beside this one, with the
// build's ROM sets (the Documents/Roms folder above this program's folder)
// linked two folders above its Data folder, where the cabinets read them;
// the source tree's tour; 600 frames at both sizes (--frames N plays N
// frames at both, 1200 the whole way to the cabinet). --short plays 200
// frames at 240 x 160 alone (the screenshots of frames 60, 120 and 180, the
// title), the form ctest runs. Every run has preferences and a screenshot
// folder of its own; XDG_DATA_HOME points into the temporary folder and
// DUZAD_REACHABILITY=2 reports the network as reachable, so the tour takes
// the same path on every machine. The sound output is whatever
// SDL_AUDIODRIVER selects.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench/common/ProgramRuns.h"

namespace
{
using Clock = std::chrono::steady_clock;

struct ViewSize
{
    int width;
    int height;
};

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int CountPictures(const std::string& folder)
{
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return 0;
    int count = 0;
    while (const dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
            ++count;
    }
    closedir(directory);
    return count;
}

// The end of a run's log, for a failed run's report.
void PrintLogTail(const std::string& log)
{
    FILE* file = std::fopen(log.c_str(), "rb");
    if (file == nullptr)
        return;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    const long start = size > 4096 ? size - 4096 : 0;
    if (size > 0)
        std::fprintf(stderr, "hall_bench: the end of arcade's output:\n");
    std::fseek(file, start, SEEK_SET);
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        std::fwrite(buffer, 1, count, stderr);
    std::fclose(file);
}

// One run at one size in a folder of its own under `work`; false, with the
// reason printed, when arcade failed or left no screenshot.
bool TimeOneRun(const std::string& arcade, const std::string& data, const std::string& tour, int frames,
                ViewSize size, const std::string& work, double& seconds)
{
    const std::string sizeText = std::to_string(size.width) + "x" + std::to_string(size.height);
    const std::string folder = work + "/" + sizeText;
    const std::string shots = folder + "/shots";
    if (mkdir(folder.c_str(), 0755) != 0 || mkdir(shots.c_str(), 0755) != 0)
    {
        std::fprintf(stderr, "hall_bench: cannot make the folders of the %s run in %s\n", sizeText.c_str(),
                     work.c_str());
        return false;
    }
    const std::string log = folder + "/arcade.log";
    const Clock::time_point start = Clock::now();
    const int status = bench::RunProgram(
        {arcade, "--headless", "--frame-time", "0.0166667", "--size", sizeText, "--data", data, "--prefs",
         folder + "/prefs.json", "--input", tour, "--frames", std::to_string(frames), "--screenshots", shots},
        log, true);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (status != 0)
    {
        if (status < 0)
            std::fprintf(stderr, "hall_bench: %s at %s could not be started or ended by a signal\n",
                         arcade.c_str(), sizeText.c_str());
        else
            std::fprintf(stderr, "hall_bench: %s at %s exited with status %d\n", arcade.c_str(),
                         sizeText.c_str(), status);
        PrintLogTail(log);
        return false;
    }
    if (CountPictures(shots) == 0)
    {
        std::fprintf(stderr, "hall_bench: %s at %s wrote no screenshot into %s\n", arcade.c_str(),
                     sizeText.c_str(), shots.c_str());
        PrintLogTail(log);
        return false;
    }
    return true;
}
} // namespace

const char kUsage[] = "usage: hall_bench [--arcade PATH] [--data DIR] [--tour FILE] [--frames N] [--short]\n";

// A frame count of 1 or more, written in decimal digits alone.
bool ParseFrameCount(const char* text, int& frames)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < 1 || value > 1000000)
        return false;
    frames = int(value);
    return true;
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::string folder = bench::ProgramFolder();
    std::string arcade = folder + "/arcade";
    std::string data;
    std::string tour = HALL_BENCH_TOUR;
    bool shortForm = false;
    int frames = 600;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 < argc && option == "--arcade")
            arcade = argv[++i];
        else if (i + 1 < argc && option == "--data")
            data = argv[++i];
        else if (i + 1 < argc && option == "--tour")
            tour = argv[++i];
        else if (i + 1 < argc && option == "--frames")
        {
            if (!ParseFrameCount(argv[++i], frames))
            {
                std::fprintf(stderr, "hall_bench: --frames takes a count from 1 to 1000000, not %s\n", argv[i]);
                return 2;
            }
        }
        else if (option == "--short")
            shortForm = true;
        else
        {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (access(tour.c_str(), R_OK) != 0)
    {
        std::fprintf(stderr, "hall_bench: cannot read the tour %s\n", tour.c_str());
        return 1;
    }
    if (shortForm)
        frames = 200;
    std::vector<ViewSize> sizes{{240, 160}};
    if (!shortForm)
        sizes.push_back({960, 640});

    char pattern[] = "/tmp/hall_bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr)
    {
        std::fprintf(stderr, "hall_bench: no temporary folder\n");
        return 1;
    }
    const std::string work = pattern;
    // Whatever the scripts keep in the user's data folder stays in the
    // temporary one.
    const std::string home = work + "/home";
    mkdir(home.c_str(), 0755);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("DUZAD_REACHABILITY", "2", 1);

    int status = 0;
    if (data.empty())
    {
        // work/app/Data, with the ROM sets at work/Documents/Roms.
        const std::string app = work + "/app";
        const std::string documents = work + "/Documents";
        mkdir(app.c_str(), 0755);
        mkdir(documents.c_str(), 0755);
        data = app + "/Data";
        const std::string roms = folder + "/../Documents/Roms";
        if (!IsFolder(roms))
            std::fprintf(stderr, "hall_bench: no ROM sets in %s; the cabinet runs without its images\n",
                         roms.c_str());
        else if (symlink(roms.c_str(), (documents + "/Roms").c_str()) != 0)
        {
            std::fprintf(stderr, "hall_bench: cannot link %s into %s\n", roms.c_str(), documents.c_str());
            status = 1;
        }
        if (status == 0 && !bench::RunQuietly({folder + "/playerdata", "demo", data}))
        {
            std::fprintf(stderr, "hall_bench: playerdata demo %s failed\n", data.c_str());
            status = 1;
        }
    }

    if (status == 0)
    {
        std::printf("hall_bench: %s --headless --frame-time 0.0166667 --input %s --frames %d\n",
                    arcade.c_str(), tour.c_str(), frames);
        std::printf("%-10s %18s %10s\n", "size", "frames per second", "wall s");
        for (const ViewSize& size : sizes)
        {
            double seconds = 0.0;
            if (!TimeOneRun(arcade, data, tour, frames, size, work, seconds))
            {
                status = 1;
                break;
            }
            char sizeText[32];
            std::snprintf(sizeText, sizeof(sizeText), "%dx%d", size.width, size.height);
            std::printf("%-10s %18.1f %10.3f\n", sizeText, double(frames) / seconds, seconds);
            std::fflush(stdout);
        }
    }
    bench::RunQuietly({"/bin/rm", "-rf", work});
    return status;
}
