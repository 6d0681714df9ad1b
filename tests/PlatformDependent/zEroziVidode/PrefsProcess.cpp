// A second process for the preferences tests.
//   prefs_process FILE write        stores a = 5, s = "5", b = true, f = 2.5 and syncs
//   prefs_process FILE crash K V    stores K = V and is killed by SIGKILL after the
//                                   temporary file is written, before it replaces FILE
// Exit status 0 on success, 2 on bad arguments, 3 when a step failed.
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void KillBeforeReplace(const char*)
{
    std::raise(SIGKILL);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs("usage: prefs_process FILE write\n"
                   "       prefs_process FILE crash KEY VALUE\n",
                   stdout);
        return 0;
    }
    if (argc < 3)
        return 2;
    SetPlayerPrefsPath(argv[1]);
    if (std::strcmp(argv[2], "write") == 0)
    {
        PlayerPrefs::SetInt("a", 5);
        PlayerPrefs::SetString("s", "5");
        PlayerPrefs::SetBool("b", true);
        PlayerPrefs::SetFloat("f", 2.5f);
        return PlayerPrefs::Sync() ? 0 : 3;
    }
    if (std::strcmp(argv[2], "crash") == 0 && argc == 5)
    {
        PlayerPrefs::SetInt(argv[3], std::atoi(argv[4]));
        SetPlayerPrefsBeforeReplaceHook(KillBeforeReplace);
        PlayerPrefs::Sync();
        return 3; // not reached: the hook kills the process
    }
    return 2;
}
