/*
 * Calls the host's own frame between two optional callbacks and turns process exit into a stored
 * status.
 */
#include "tests/support/player/WatchedHost.h"

void WatchedHost::PlayerLoop()
{
    if (beforeFrame)
        beforeFrame(GetEngineFramesRun() + 1);
    inFrame = true;
    EnginePlayerHost::PlayerLoop();
    inFrame = false;
    if (afterFrame)
        afterFrame(GetEngineFramesRun());
}

void WatchedHost::ExitProcess(int status)
{
    exitStatus = status;
}
