// What the benchmarks that start the built programs (player_bench,
// hall_bench) share: the folder of the running program, where the programs
// it starts were built beside it, and a run of a program to its end with its
// output sent to a file.
#pragma once

#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench
{
inline std::string ProgramFolder()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return ".";
    path[length] = '\0';
    std::string folder(path);
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos ? "." : folder.substr(0, slash);
}

// Runs a program to its end in this program's environment, its standard
// output written to the file `output` (created or emptied) and, with
// errorsToo, its error output as well. The program's exit status, or -1 when
// it could not be started or was ended by a signal.
inline int RunProgram(const std::vector<std::string>& arguments, const std::string& output, bool errorsToo)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errorsToo)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs a program to its end with its standard output thrown away; true when
// it exited with status 0.
inline bool RunQuietly(const std::vector<std::string>& arguments)
{
    return RunProgram(arguments, "/dev/null", false) == 0;
}
} // namespace bench
