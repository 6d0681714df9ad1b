// arcade's own host (EnginePlayerHost) for the tests that run the program
// in-process: the frames run as the program runs them, and the test only
// watches them and keeps the process.
//
// Each frame of the player loop first calls beforeFrame with the number the
// frame is about to get, then runs the host's frame with inFrame set, then
// calls afterFrame with the number of frames run so far. The program's exit
// is recorded in exitStatus (-1 until it exits) instead of ending the process,
// so the test can check what the frames saw.
//
// Main thread only, as the host is.
#pragma once

#include "Classes/EnginePlayerHost.h"

#include <functional>

class WatchedHost : public EnginePlayerHost
{
public:
    std::function<void(int frame)> beforeFrame;
    std::function<void(int frame)> afterFrame;
    bool inFrame = false;
    int exitStatus = -1;

    void PlayerLoop() override;
    void ExitProcess(int status) override;
};
