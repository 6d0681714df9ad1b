// What a light asks of the halo manager and the flare registry: a handle
// per light, updated with where and how the halo or flare is drawn, and
// given back when the light stops drawing it.
//
// Until halos and flares are drawn these are recording stand-ins: they
// keep the last state of every live handle, which is what the tests and
// anything drawing later read. Main thread only.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <map>

struct HaloEntry
{
    Vector3f position = Vector3f(0, 0, 0);
    ColorRGBA color;
    float size = 0.0f;
    uint32_t layerMask = 0;
};

struct FlareSlot
{
    int flareInstanceID = 0;
    Vector3f position = Vector3f(0, 0, 0); // the direction for directional lights
    bool directional = false;
    float brightness = 0.0f;
    ColorRGBAf color;
    uint32_t layerMask = 0;
    uint32_t ignoreLayers = 0;
};

class HaloManager
{
public:
    // A new handle, never 0 (0 means "no halo" to a light).
    static int AcquireEntry();
    static void SetEntry(int handle, const HaloEntry& entry);
    static void EraseEntry(int handle);
    // The live entries by handle.
    static const std::map<int, HaloEntry>& GetEntries();
    static void ResetEntries();
};

class FlareRegistry
{
public:
    // A new handle, never -1 (-1 means "no flare" to a light).
    static int AcquireSlot();
    static void SetSlot(int handle, const FlareSlot& slot);
    static void ReleaseSlot(int handle);
    static const std::map<int, FlareSlot>& GetSlots();
    static void ResetSlots();
};
