// The engine's monotonic clock.
//
// PlatformGetTimeSinceStartup() returns the seconds since its own first call,
// read from CLOCK_MONOTONIC; it never fails and may be called from any thread.
// Tests replace the clock source with SetPlatformClock() so that time-driven
// code can be stepped deterministically.
#pragma once

// A source of monotonic seconds. The origin is arbitrary; only differences
// between readings matter.
class PlatformClock
{
public:
    virtual ~PlatformClock() = default;
    virtual double NowSeconds() = 0;
    // False for a clock that stands still while the thread sleeps (a clock
    // moved on by the program itself): waiting for it in real time is futile.
    virtual bool AdvancesWhileAsleep() { return true; }
};

double PlatformGetTimeSinceStartup();

// Whether the installed clock moves on while the calling thread sleeps.
bool PlatformClockAdvancesWhileAsleep();

// Installs a clock source (null restores the system clock). The next call of
// PlatformGetTimeSinceStartup() takes a fresh origin from the new source, so
// time restarts at 0. Not thread safe: install before other threads read time.
void SetPlatformClock(PlatformClock* clock);
