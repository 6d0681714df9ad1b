// Runs a program as a child process and waits for it: the tests that start
// the real program with their own environment (a work folder's data and
// cache homes, settings, the network answer) and read what it printed.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

struct ChildProgramResult
{
    bool started = false;
    // The program was still running at the time limit and was killed.
    bool timedOut = false;
    // waitpid's status.
    int status = -1;

    bool ExitedCleanly() const { return started && !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// A run that goes on from what it waits for rather than from a number of
// frames: work that takes real time (downloads, threads, sockets) finishes
// after any count of simulated frames, more of them the busier the machine
// is. The program runs with a generous frame limit, and its probe looks for
// files each frame: once a step's `when` answers true (asked every 20 ms
// while the program runs, each step after the one before it) the step's
// `file` is created, and the probe acts on it: it quits, as a script's quit
// does; or takes its next action (asks for the news, loads a level); or
// stops holding its frames (a probe that sleeps in every frame until the
// work is done, so that the work ends in fewer frames, before the frames of
// the scripted input that must follow it).
struct ChildProgramStep
{
    std::function<bool()> when;
    std::filesystem::path file;
};

// Whether the output file holds a line containing `text` (the program's log
// lines are written whole, so a line that is there is complete).
inline bool OutputHasLine(const std::filesystem::path& output, const std::string& text)
{
    std::ifstream in(output, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// Starts args[0] with args, this process's environment with `variables` set
// over it, standard output and error into `output`; kills it once
// `timeoutSeconds` have passed. Creates the steps' files as their conditions
// hold, in order.
inline ChildProgramResult RunChildProgram(std::vector<std::string> args,
                                          const std::map<std::string, std::string>& variables,
                                          const std::filesystem::path& output, int timeoutSeconds,
                                          const std::vector<ChildProgramStep>& steps = {})
{
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry = *e;
        if (variables.count(entry.substr(0, entry.find('='))) == 0)
            envText.push_back(entry);
    }
    for (const auto& [name, value] : variables)
        envText.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    ChildProgramResult result;
    if (args.empty())
        return result;
    for (const ChildProgramStep& step : steps)
    {
        std::error_code ignored;
        std::filesystem::remove(step.file, ignored);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    result.started = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    size_t step = 0;
    while (waitpid(pid, &result.status, WNOHANG) == 0)
    {
        if (step < steps.size() && steps[step].when())
            std::ofstream(steps[step++].file) << "go\n";
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &result.status, 0);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return result;
}
