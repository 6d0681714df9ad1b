// Records the engine steps the player calls, for the player's tests: a
// program that links PlayerStepRecorder has every function of FrameSteps.inc
// wrapped at link time, so each call is told to the installed sink under the
// step's name and then runs the engine's own function. Without a sink the
// calls only run. The sink also decides whether the graphics device counts
// as valid, in place of the device the tests do not have.
#pragma once

class FrameStepSink
{
public:
    virtual ~FrameStepSink() = default;
    virtual void Record(const char* step) = 0;
    virtual bool IsDeviceValid() = 0;
};

// Null removes the sink.
void SetFrameStepSink(FrameStepSink* sink);
