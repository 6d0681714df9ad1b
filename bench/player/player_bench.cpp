// Start and exit of the player, headless on the demo data: each run starts
// `arcade --headless --data DIR --frames 1` and reads its output. The run's
// start is the moment the process is spawned; the first frame has been
// presented when the player prints its cleanup line ("player: N frames run"),
// which --frames 1 makes happen right after that frame; the exit is the time
// from that line to the end of the process.
//
//   player_bench [--arcade PATH] [--data DIR] [--runs N]
//
// Defaults: the arcade program beside this one, the demo data built into a
// temporary folder with the playerdata program beside this one, 10 runs.
// The sound output is whatever SDL_AUDIODRIVER selects.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/common/ProgramRuns.h"

namespace
{
using Clock = std::chrono::steady_clock;
using bench::ProgramFolder;
using bench::RunQuietly;

struct RunTimes
{
    double toFirstFrame = 0.0;
    double exit = 0.0;
};

// One run; false when the program could not be started, printed no cleanup
// line or did not exit with status 0.
bool TimeOneRun(const std::string& arcade, const std::string& data, RunTimes& out)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    std::vector<std::string> arguments{arcade, "--headless", "--data", data, "--frames", "1"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (error != 0)
    {
        close(pipeEnds[0]);
        return false;
    }
    static const char kMarker[] = "player: ";
    std::string line;
    bool seen = false;
    Clock::time_point firstFrame = start;
    char buffer[4096];
    ssize_t count;
    while ((count = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
    {
        for (ssize_t i = 0; i < count && !seen; ++i)
        {
            if (buffer[i] != '\n')
            {
                line.push_back(buffer[i]);
                continue;
            }
            if (line.compare(0, sizeof(kMarker) - 1, kMarker) == 0 && line.find(" frames run") != std::string::npos)
            {
                seen = true;
                firstFrame = Clock::now();
            }
            line.clear();
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    const bool exited = waitpid(pid, &status, 0) == pid;
    const Clock::time_point end = Clock::now();
    if (!seen || !exited || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    out.toFirstFrame = std::chrono::duration<double>(firstFrame - start).count();
    out.exit = std::chrono::duration<double>(end - firstFrame).count();
    return true;
}

void PrintRow(const char* name, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    double sum = 0.0;
    for (double value : values)
        sum += value;
    const size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    std::printf("%-24s median %.3f s  mean %.3f s  min %.3f s  max %.3f s\n", name, median, sum / double(n),
                values.front(), values.back());
}
} // namespace

const char kUsage[] = "usage: player_bench [--arcade PATH] [--data DIR] [--runs N]\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::string folder = ProgramFolder();
    std::string arcade = folder + "/arcade";
    std::string data;
    int runs = 10;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 < argc && option == "--arcade")
            arcade = argv[++i];
        else if (i + 1 < argc && option == "--data")
            data = argv[++i];
        else if (i + 1 < argc && option == "--runs")
            runs = std::atoi(argv[++i]);
        else
        {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (runs <= 0)
    {
        std::fprintf(stderr, "player_bench: --runs needs a count above 0\n");
        return 2;
    }

    std::string temporary;
    if (data.empty())
    {
        char pattern[] = "/tmp/player_bench.XXXXXX";
        if (mkdtemp(pattern) == nullptr)
        {
            std::fprintf(stderr, "player_bench: no temporary folder for the demo data\n");
            return 1;
        }
        temporary = pattern;
        data = temporary + "/Data";
        if (!RunQuietly({folder + "/playerdata", "demo", data}))
        {
            std::fprintf(stderr, "player_bench: playerdata demo %s failed\n", data.c_str());
            return 1;
        }
    }

    std::vector<double> toFirstFrame;
    std::vector<double> exits;
    int status = 0;
    for (int run = 0; run < runs; ++run)
    {
        RunTimes times;
        if (!TimeOneRun(arcade, data, times))
        {
            std::fprintf(stderr, "player_bench: run %d of %s failed\n", run + 1, arcade.c_str());
            status = 1;
            break;
        }
        toFirstFrame.push_back(times.toFirstFrame);
        exits.push_back(times.exit);
    }
    if (!toFirstFrame.empty())
    {
        std::printf("player_bench: %s --headless --frames 1, %zu runs\n", arcade.c_str(), toFirstFrame.size());
        PrintRow("start to first frame", toFirstFrame);
        PrintRow("exit", exits);
    }
    if (!temporary.empty())
        RunQuietly({"/bin/rm", "-rf", temporary});
    return status;
}
