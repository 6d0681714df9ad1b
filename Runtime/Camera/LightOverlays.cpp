/*
 * Keeps halo and flare records in two ordered maps keyed by handle. Handles come from counters
 * that only count up, and a reset empties a map without touching its counter, so a stale handle
 * does not match a newer record.
 */
#include "Runtime/Camera/LightOverlays.h"

namespace
{
std::map<int, HaloEntry>& Halos()
{
    // Built on the first call, so it is ready even if another file's static initialiser gets here
    // first.
    static std::map<int, HaloEntry> halos;
    return halos;
}
std::map<int, FlareSlot>& Flares()
{
    static std::map<int, FlareSlot> flares;
    return flares;
}
int g_NextHalo = 1;
int g_NextFlare = 0;
} // namespace

int HaloManager::AcquireEntry()
{
    const int handle = g_NextHalo++;
    Halos()[handle] = HaloEntry();
    return handle;
}

void HaloManager::SetEntry(int handle, const HaloEntry& entry)
{
    // A lookup instead of operator[], which would bring an erased handle back as a new entry.
    auto it = Halos().find(handle);
    if (it != Halos().end())
        it->second = entry;
}

void HaloManager::EraseEntry(int handle)
{
    Halos().erase(handle);
}

const std::map<int, HaloEntry>& HaloManager::GetEntries()
{
    return Halos();
}

void HaloManager::ResetEntries()
{
    Halos().clear();
}

int FlareRegistry::AcquireSlot()
{
    const int handle = g_NextFlare++;
    Flares()[handle] = FlareSlot();
    return handle;
}

void FlareRegistry::SetSlot(int handle, const FlareSlot& slot)
{
    auto it = Flares().find(handle);
    if (it != Flares().end())
        it->second = slot;
}

void FlareRegistry::ReleaseSlot(int handle)
{
    Flares().erase(handle);
}

const std::map<int, FlareSlot>& FlareRegistry::GetSlots()
{
    return Flares();
}

void FlareRegistry::ResetSlots()
{
    Flares().clear();
}
