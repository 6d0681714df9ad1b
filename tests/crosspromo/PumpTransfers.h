// The module's tests wait for its transfers by pumping the downloads and
// polling the module's requests, as the shell's frame does, until a
// condition holds or the time runs out.
#pragma once

#include "crosspromo/CatalogueTransfer.h"
#include "Runtime/Export/WWW/iPhoneWWW.h"

#include <chrono>
#include <functional>

inline bool PumpUntil(const std::function<bool()>& done, double seconds = 15.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        PumpWebDownloads();
        PollCrossPromoTransfers();
        WaitForWebDownloads(5);
    }
    return true;
}
