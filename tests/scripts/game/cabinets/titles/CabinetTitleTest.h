// The title tests' shared fixtures. A title's tests describe its cabinet in
// one row (TitleRow: the script class, its game id, its on-screen buttons
// and sticks, the ROM files its fakes accept) and derive their fixture from
// CabinetTitleTest, which resets the fakes and the scripts' log before each
// test, builds the row's cabinet on demand and removes its ROM folder and
// every object after the test:
//
//   using namespace titletest;
//   const TitleRow kBlastmere = {.className = "Blastmere",
//                                .buttons = "Button1",
//                                .joysticks = "Joystick,Joystick2",
//                                .roms = {{"eerom.bin", 16384}, {"image.bin", 300}, {"rom.bin", 200}}};
//   class BlastmereTest : public CabinetTitleTest
//   {
//   protected:
//       TitleCabinet& Make(bool roms = true) { return MakeCabinet(kBlastmere, roms); }
//   };
//
// ProbeTitleTest is the same for a title tested through a probe subclass of
// its script (a field of the fixture, built before SetUp), which is started
// by the test rather than made.
#pragma once

#include "tests/scripts/game/cabinets/titles/CabinetTitleHost.h"
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A title's tests say `using namespace titletest;` and have the host's
// names and the call log's two queries with the fixtures.
namespace titletest
{
using namespace titlehost;
using faketitle::CallsOf;
using faketitle::CountCalls;

// A file of the cabinet's ROM folder: length bytes of fill.
struct RomFile
{
    std::string name;
    size_t length;
    uint8_t fill = 0;
};

// What differs between the titles' cabinets.
struct TitleRow
{
    std::string className{};
    // Set as the cabinet's gameId field before anything else when not empty.
    std::string gameId{};
    // The layout's buttons, comma separated ("" for none), and its sticks.
    std::string buttons{};
    std::string joysticks{};
    // Whether a controller reader is built beside them.
    bool controller = true;
    // The ROM set the title's fakes accept.
    std::vector<RomFile> roms{};
};

inline void WriteRoms(TitleCabinet& cabinet, const std::vector<RomFile>& roms)
{
    for (const RomFile& rom : roms)
        cabinet.WriteRom(rom.name, rom.length, rom.fill);
}

// "UpdateControls 0 <bits>": the log line of port 0's control bits.
inline std::string Bits(int bits)
{
    return "UpdateControls 0 " + std::to_string(bits);
}

// A frame of input: the stick at x, y and the letters typed (released
// after it), and the control bits the driver is handed for it.
struct StickCase
{
    float x, y;
    const char* letters;
    int bits;
};

// A sound word of the driver and "<id> <kind>" the title makes of it.
struct SoundWord
{
    int32_t word;
    const char* translated;
};

inline void ExpectTranslations(TitleCabinet& cabinet, const std::vector<SoundWord>& cases)
{
    for (const SoundWord& row : cases)
        EXPECT_EQ(cabinet.Translate(row.word), row.translated) << std::hex << row.word;
}

// The screen mesh's texture coordinates once the cabinet has started.
inline std::string StartedScreenUVs(TitleCabinet& cabinet)
{
    cabinet.AddScreenMesh();
    cabinet.StartUp();
    return cabinet.ScreenUVs();
}

class CabinetTitleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        faketitle::Reset();
        scripttest::ClearReports();
        scripttest::ClearLog();
    }

    void TearDown() override
    {
        if (cabinet)
        {
            if (cabinet->IsValid())
                cabinet->RemoveRomFolder();
            cabinet->Destroy();
        }
        scripttest::DestroyEverything();
    }

    // The row's cabinet with its services (player "p1"), fresh preferences
    // unless freshPrefs is false, its buttons and sticks, an emptied ROM
    // folder and, when roms, the row's ROM set written into it.
    TitleCabinet& MakeCabinet(const TitleRow& row, bool roms = true, bool freshPrefs = true)
    {
        cabinet = std::make_unique<TitleCabinet>(row.className.c_str());
        EXPECT_TRUE(cabinet->IsValid());
        if (!row.gameId.empty())
        {
            EXPECT_TRUE(cabinet->SetField("gameId", row.gameId));
        }
        cabinet->AddServices("p1");
        if (freshPrefs)
            cabinet->DeleteAllPrefs();
        cabinet->BuildControls(row.buttons, row.joysticks, row.controller);
        cabinet->RemoveRomFolder();
        if (roms)
            WriteRoms(*cabinet, row.roms);
        return *cabinet;
    }

    // The one UpdateControls line of the next frame, or the whole log when
    // there was not exactly one.
    std::string BitsOfNextFrame()
    {
        faketitle::ClearCallLog();
        cabinet->RunFrames(1);
        std::vector<std::string> calls = faketitle::CallsOf({"UpdateControls"});
        return calls.size() == 1 ? calls[0] : "calls: " + faketitle::CallLog();
    }

    // Each case's input for one frame on the stick "Joystick" gives its bits
    // on port 0; with the letters of releases typed and the stick let go,
    // the next frame gives none (why says so when it does not).
    void ExpectBitsForOneFrame(const std::vector<StickCase>& cases, const std::string& releases,
                               const char* why = "")
    {
        for (const StickCase& row : cases)
        {
            SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y) + " '" + row.letters + "'");
            ASSERT_TRUE(cabinet->SetJoystick("Joystick", row.x, row.y));
            cabinet->Type(row.letters);
            EXPECT_EQ(BitsOfNextFrame(), Bits(row.bits));
            cabinet->Type(releases);
            cabinet->SetJoystick("Joystick", 0, 0);
            EXPECT_EQ(BitsOfNextFrame(), Bits(0)) << why;
        }
    }

    // The driver calls of the next frame among names, in order.
    std::vector<std::string> NextFrame(std::initializer_list<const char*> names)
    {
        faketitle::ClearCallLog();
        cabinet->RunFrames(1);
        return faketitle::CallsOf(names);
    }

    std::unique_ptr<TitleCabinet> cabinet;
};

class ProbeTitleTest : public ::testing::Test
{
protected:
    explicit ProbeTitleTest(const char* probeClass) : cabinet(probeClass) {}

    void SetUp() override
    {
        faketitle::Reset();
        scripttest::ClearReports();
    }

    void TearDown() override
    {
        scripttest::DestroyEverything();
        faketitle::Reset();
    }

    // The row's ROM set, fresh preferences, the services, the row's buttons
    // and sticks, then the start-up.
    TitleCabinet& StartCabinet(const TitleRow& row)
    {
        WriteRoms(cabinet, row.roms);
        cabinet.DeleteAllPrefs();
        cabinet.AddServices();
        cabinet.BuildControls(row.buttons, row.joysticks, row.controller);
        cabinet.StartUp();
        return cabinet;
    }

    // The control word of the last UpdateControls (-1 when there was none).
    long long LastBits()
    {
        std::vector<std::string> calls = faketitle::CallsOf({"UpdateControls"});
        if (calls.empty())
            return -1;
        return std::stoll(calls.back().substr(calls.back().rfind(' ') + 1));
    }

    TitleCabinet cabinet;
};
} // namespace titletest
