// CabinetDriver: the shape every title driver follows.
//
// A driver owns the emulation of one title's board and is driven by the
// title's `<Title>_<Operation>` entry points, always from the main thread and
// one call at a time: the scripts initialise it, hand over the ROM images, then
// per frame set the controls, run one frame, collect the played sounds and ask
// for the picture. Nothing in a driver runs between those calls.
#pragma once

#include <cstdint>

class CabinetDriver
{
public:
    virtual ~CabinetDriver() = default;

    // Allocates the board state, the palette frame and the chips; 1 on
    // success, 0 when an allocation fails.
    virtual int Initialize() = 0;
    // Releases everything Initialize and the loaders allocated; safe on a
    // partly initialised driver and when called twice. (The Z80 core's own
    // Dispose has the same shape, so a Z80 driver's Dispose serves both.)
    virtual void Dispose() = 0;
    // Emulates one video frame (processors, interrupts, video, sounds).
    virtual void RunForOneFrame() = 0;
    // Stores the control bits the board's input ports return.
    virtual void UpdateControls(int port, uint32_t bits) = 0;
};
