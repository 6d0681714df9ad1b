// The bodies of a 6809-board title's entry points, which are the same for
// every title: each forwards to the title's one static driver, and the
// upload buffer lives next to it. Used once per title, in its
// <Title>EntryPoints.cpp, as M6809BOARD_DEFINE_ENTRY_POINTS(Title, Driver);
// the declarations are in M6809BoardEntryPoints.h.
#pragma once

#include "Assets/Cabinets/Code/M6809Boards/M6809BoardEntryPoints.h"
#include "Assets/Cabinets/Code/Drivers/PlayedSounds.h"
#include "Assets/Cabinets/Code/Drivers/UploadBuffer.h"

// Initialize allocates the upload buffer cleared, so the parts of the texture
// the picture never covers upload as black; when that fails the driver is
// disposed again and the result is 0.
#define M6809BOARD_DEFINE_ENTRY_POINTS(Title, Driver)                                                           \
    namespace                                                                                                  \
    {                                                                                                          \
    Driver g_driver;                                                                                           \
    TitleUploadBuffer g_upload;                                                                                \
    }                                                                                                          \
                                                                                                               \
    int Title##_Initialize(int width, int height)                                                              \
    {                                                                                                          \
        g_upload.Release();                                                                                    \
        if (g_driver.Initialize() == 0)                                                                        \
            return 0;                                                                                          \
        if (!g_upload.Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 3, true))          \
        {                                                                                                      \
            g_driver.Dispose();                                                                                \
            return 0;                                                                                          \
        }                                                                                                      \
        return 1;                                                                                              \
    }                                                                                                          \
                                                                                                               \
    int Title##_Dispose()                                                                                      \
    {                                                                                                          \
        g_driver.Dispose();                                                                                    \
        g_upload.Release();                                                                                    \
        return 0;                                                                                              \
    }                                                                                                          \
                                                                                                               \
    int Title##_InitializeMem() { return g_driver.InitializeMem(); }                                           \
    int Title##_InitializeBaseRom(const uint8_t* data, int length)                                             \
    {                                                                                                          \
        return g_driver.InitializeBaseRom(data, length);                                                       \
    }                                                                                                          \
    int Title##_InitializeBankRom(const uint8_t* data, int length)                                             \
    {                                                                                                          \
        return g_driver.InitializeBankRom(data, length);                                                       \
    }                                                                                                          \
    int Title##_InitializeCPU() { return g_driver.InitializeCPU(); }                                           \
    int Title##_SkipStartup() { return g_driver.SkipStartup(); }                                               \
    void Title##_RunForOneFrame() { g_driver.RunForOneFrame(); }                                               \
    void Title##_UpdateControls(int port, int bits) { g_driver.UpdateControls(port, static_cast<uint32_t>(bits)); } \
    void Title##_AddCoin(int slot) { g_driver.AddCoin(slot); }                                                 \
    void Title##_PressStart(int player) { g_driver.PressStart(player); }                                       \
    void Title##_GetPlayedSounds(int32_t* destination, int maximum)                                            \
    {                                                                                                          \
        CopyPlayedSounds(g_driver.board.playedSounds, destination, maximum);                                   \
    }                                                                                                          \
    void Title##_GetHighScoreTable(uint8_t* table) { g_driver.GetHighScoreTable(table); }                      \
    void Title##_SetHighScoreTable(const uint8_t* table) { g_driver.SetHighScoreTable(table); }                \
    uint8_t Title##_ReadMem8(int address) { return g_driver.ReadMem8(address); }                               \
    void Title##_Render(int texture, int width, int height)                                                    \
    {                                                                                                          \
        g_driver.Render(g_upload, static_cast<uint32_t>(texture), width, height);                              \
    }
