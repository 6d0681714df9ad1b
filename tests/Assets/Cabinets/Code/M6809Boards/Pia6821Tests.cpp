// The PIA bank on its own, through a recording board: register access, the
// direction registers, control writes and flags, CA1/CB1 and CA2/CB2 edges,
// the handshake outputs and the IRQ outputs.
#include "Assets/Cabinets/Code/M6809Boards/Pia6821.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records every hook call as text; the port pins read pinsA / pinsB.
class RecordingPia : public Pia6821
{
public:
    uint8_t ReadPortAPins(int pia) override { return Log("pinsA", pia, pinsA); }
    uint8_t ReadPortBPins(int pia) override { return Log("pinsB", pia, pinsB); }
    void PortAWritten(int pia, uint8_t masked, uint8_t written) override { Log("portA", pia, masked, written); }
    void PortBWritten(int pia, uint8_t masked, uint8_t written) override { Log("portB", pia, masked, written); }
    void CA2OutputChanged(int pia, int level) override { Log("CA2", pia, level); }
    void CB2OutputChanged(int pia, int level) override { Log("CB2", pia, level); }
    void IrqAOutputChanged(int pia, int level) override { Log("IRQA", pia, level); }
    void IrqBOutputChanged(int pia, int level) override { Log("IRQB", pia, level); }

    // The calls since the last Take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    uint8_t pinsA = 0, pinsB = 0;

private:
    uint8_t Log(const char* what, int pia, int a, int b = -1)
    {
        std::string s = std::string(what) + "(" + std::to_string(pia) + "," + std::to_string(a);
        if (b >= 0)
            s += "," + std::to_string(b);
        calls.push_back(s + ")");
        return static_cast<uint8_t>(a);
    }

    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class PiaTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(pia.Init(2), 1); }
    RecordingPia pia;
};
}

TEST(Pia6821, InitSetsThePortAInputAndC1C2BytesAndRefusesNoRecords)
{
    RecordingPia pia;
    EXPECT_EQ(pia.Init(0), 0);
    EXPECT_EQ(pia.Init(-3), 0);
    EXPECT_EQ(pia.Record(0), nullptr);
    EXPECT_EQ(pia.Read(0, 1), 0) << "no records: reads give 0";
    pia.Write(0, 1, 0x04); // ignored, no records

    ASSERT_EQ(pia.Init(2), 1);
    for (int n = 0; n < 2; ++n)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(pia.Record(n));
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(bytes[i], i < 3 ? 0xFF : 0) << "PIA " << n << " byte " << i;
        EXPECT_EQ(pia.Read(n, 0), 0) << "register 0 is DDRA after init";
    }
    EXPECT_EQ(pia.Take(), Calls{}) << "reading a direction register calls no hook";
    EXPECT_EQ(pia.Dispose(), 0);
    EXPECT_EQ(pia.Record(0), nullptr);
}

TEST_F(PiaTest, RegistersAboveThreeReadZeroAndIgnoreWrites)
{
    pia.Write(0, 4, 0xFF);
    pia.Write(0, 7, 0xFF);
    EXPECT_EQ(pia.Read(0, 4), 0);
    EXPECT_EQ(pia.Read(0, 255), 0);
    EXPECT_EQ(pia.Take(), Calls{});
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(pia.Record(0));
    for (int i = 3; i < 20; ++i)
        EXPECT_EQ(bytes[i], 0) << "byte " << i;
}

TEST_F(PiaTest, DirectionRegistersCallTheHookOnlyOnAChange)
{
    pia.Write(1, 0, 0x0F);
    pia.Write(1, 0, 0x0F);
    pia.Write(1, 2, 0xF0);
    pia.Write(1, 2, 0xF0);
    EXPECT_EQ(pia.Take(), (Calls{"portA(1,0,15)", "portB(1,0,240)"}));
    EXPECT_EQ(pia.Read(1, 0), 0x0F);
    EXPECT_EQ(pia.Read(1, 2), 0xF0);

    // Data registers: the hook gets the value masked by the direction, every
    // time; a later direction change reports ORA AND the new direction.
    pia.Write(1, 1, 0x04);
    pia.Write(1, 3, 0x04);
    pia.Take();
    pia.Write(1, 0, 0xAB);
    pia.Write(1, 0, 0xAB);
    pia.Write(1, 2, 0xAB);
    pia.Write(1, 1, 0x00);
    pia.Write(1, 0, 0xFF);
    EXPECT_EQ(pia.Take(), (Calls{"portA(1,11,171)", "portA(1,11,171)", "portB(1,160,171)", "portA(1,171,255)"}));
}

TEST_F(PiaTest, PortReadsMixPinsAndOutputsByDirection)
{
    pia.Write(0, 0, 0xF0); // DDRA: high nibble outputs
    pia.Write(0, 2, 0x0F);
    pia.Write(0, 1, 0x04);
    pia.Write(0, 3, 0x04);
    pia.Write(0, 0, 0x5A);
    pia.Write(0, 2, 0x5A);
    pia.Take();
    pia.pinsA = 0x3C;
    pia.pinsB = 0x3C;
    EXPECT_EQ(pia.Read(0, 0), 0x5C);
    EXPECT_EQ(pia.Read(0, 2), 0x3A);
    EXPECT_EQ(pia.Record(0)->portAInput, 0x3C);
    EXPECT_EQ(pia.Record(0)->portBInput, 0x3C);
    EXPECT_EQ(pia.Take(), (Calls{"pinsA(0,60)", "pinsB(0,60)"}));
}

TEST_F(PiaTest, ControlWritesKeepSixBitsAndTheFlagsReadOnlyFromTheState)
{
    pia.Write(0, 1, 0xFF);
    EXPECT_EQ(pia.Record(0)->cra, 0x3F);
    EXPECT_EQ(pia.Read(0, 1), 0x3F) << "no flag set: bits 6 and 7 read 0";
    pia.Write(0, 3, 0xC3); // CB1 rising edge, enabled
    EXPECT_EQ(pia.Read(0, 3), 0x03);
    pia.SetCB1(0, 1);
    EXPECT_EQ(pia.Read(0, 3), 0x83);
    pia.Write(0, 3, 0x03);
    EXPECT_EQ(pia.Read(0, 3), 0x83) << "a control write leaves the flags";

    // Bit 6 shows the second flag only while C2 is an input.
    pia.Write(0, 3, 0x14); // CB2 input, rising edge, IRQB2 disabled
    pia.SetCB2(0, 1);
    EXPECT_EQ(pia.Read(0, 3), 0xD4);
    pia.Write(0, 3, 0x3C); // CB2 output now
    EXPECT_EQ(pia.Read(0, 3), 0xBC);
}

TEST_F(PiaTest, Ca1EdgeRaisesIrqaOnceAndAPortReadDropsIt)
{
    pia.Write(0, 1, 0x07); // IRQA1 enabled, rising edge, data register
    pia.SetCA1(0, 0);
    EXPECT_EQ(pia.Take(), Calls{}) << "falling edge: not the active one";
    pia.SetCA1(0, 1);
    EXPECT_EQ(pia.Take(), Calls{"IRQA(0,1)"});
    pia.SetCA1(0, 1);
    pia.SetCA1(0, 7); // any non-zero level is 1
    EXPECT_EQ(pia.Take(), Calls{}) << "no change of level: nothing";
    EXPECT_EQ(pia.Read(0, 1) & 0x80, 0x80);
    pia.Read(0, 0);
    EXPECT_EQ(pia.Take(), (Calls{"pinsA(0,0)", "IRQA(0,0)"}));
    EXPECT_EQ(pia.Read(0, 1), 0x07);

    // With IRQA1 disabled the flag is set but the output stays low; enabling
    // it later raises the output from the control write.
    pia.Write(0, 1, 0x06);
    pia.SetCA1(0, 0);
    pia.SetCA1(0, 1);
    EXPECT_EQ(pia.Take(), Calls{});
    pia.Write(0, 1, 0x07);
    EXPECT_EQ(pia.Take(), Calls{"IRQA(0,1)"});
}

TEST_F(PiaTest, FirstC1LevelsAfterInitCountTheInitialByteAsOne)
{
    struct Row
    {
        uint8_t control;
        int level;
        bool irq;
        const char* what;
    };
    const Row rows[] = {
        {0x05, 0, true, "falling edge active: the first set to 0 is a falling edge"},
        {0x07, 1, false, "rising edge active: the first set to 1 is no change"},
        {0x07, 0, false, "rising edge active: the first set to 0 falls"},
    };
    for (const Row& r : rows)
    {
        ASSERT_EQ(pia.Init(2), 1);
        pia.Write(1, 1, r.control);
        pia.Take();
        pia.SetCA1(1, r.level);
        EXPECT_EQ(pia.Take(), r.irq ? Calls{"IRQA(1,1)"} : Calls{}) << r.what;
    }

    // CB1 starts at 0, so a first set to 1 on side B is a rising edge.
    ASSERT_EQ(pia.Init(2), 1);
    pia.Write(0, 3, 0x07);
    pia.SetCB1(0, 1);
    EXPECT_EQ(pia.Take(), Calls{"IRQB(0,1)"});
}

TEST_F(PiaTest, Ca2HandshakePulsesInsideTheReadOrWaitsForCa1)
{
    pia.Write(0, 1, 0x2C); // bits 5-3 = 101: pulse
    EXPECT_EQ(pia.Take(), Calls{"CA2(0,1)"}) << "entering output mode drives the new level";
    pia.Read(0, 0);
    EXPECT_EQ(pia.Take(), (Calls{"pinsA(0,0)", "CA2(0,0)", "CA2(0,1)"}));
    EXPECT_EQ(pia.CA2Output(0), 1);

    pia.Write(0, 1, 0x26); // bits 5-3 = 100: restored by the active CA1 edge (rising)
    EXPECT_EQ(pia.Take(), Calls{}) << "same output level, C2 already an output: no hook";
    pia.Read(0, 0);
    EXPECT_EQ(pia.Take(), (Calls{"pinsA(0,0)", "CA2(0,0)"}));
    EXPECT_EQ(pia.CA2Output(0), 0);
    pia.Read(0, 0);
    EXPECT_EQ(pia.Take(), Calls{"pinsA(0,0)"}) << "already low";
    pia.SetCA1(0, 0);
    EXPECT_EQ(pia.Take(), Calls{}) << "falling edge is not the active one";
    pia.SetCA1(0, 1);
    EXPECT_EQ(pia.Take(), Calls{"CA2(0,1)"}) << "IRQA1 disabled: only CA2 goes back high";
    EXPECT_EQ(pia.CA2Output(0), 1);

    // Bit 4 = 1: CA2 follows bit 3.
    pia.Write(0, 1, 0x34);
    pia.Write(0, 1, 0x3C);
    pia.Write(0, 1, 0x3C);
    EXPECT_EQ(pia.Take(), (Calls{"CA2(0,0)", "CA2(0,1)"}));
}

TEST_F(PiaTest, Cb2HandshakeFollowsPortBWritesAndReads)
{
    pia.Write(1, 3, 0x2C); // pulse on each port B write
    pia.Take();
    pia.Write(1, 2, 0x11);
    EXPECT_EQ(pia.Take(), (Calls{"portB(1,0,17)", "CB2(1,0)", "CB2(1,1)"}));

    pia.Write(1, 3, 0x26); // low until the CB1 flag is seen by a port B read
    pia.Write(1, 2, 0x22);
    EXPECT_EQ(pia.Take(), (Calls{"portB(1,0,34)", "CB2(1,0)"}));
    pia.Read(1, 2);
    EXPECT_EQ(pia.Take(), Calls{"pinsB(1,0)"}) << "no CB1 flag: stays low";
    pia.SetCB1(1, 1);
    EXPECT_EQ(pia.Take(), Calls{}) << "CB1 sets the flag but drives nothing";
    pia.Read(1, 2);
    EXPECT_EQ(pia.Take(), (Calls{"pinsB(1,0)", "CB2(1,1)"}));
    EXPECT_EQ(pia.Read(1, 3) & 0x80, 0) << "the read cleared the flag";
}

TEST_F(PiaTest, C2InputEdgesSetTheSecondFlagOnlyAsInputs)
{
    pia.Write(0, 1, 0x1C); // CA2 input, rising edge, IRQA2 enabled
    pia.SetCA2(0, 0);      // from the initial 1: falls, not active
    EXPECT_EQ(pia.Take(), Calls{});
    pia.SetCA2(0, 1);
    EXPECT_EQ(pia.Take(), Calls{"IRQA(0,1)"});
    EXPECT_EQ(pia.Read(0, 1), 0x5C);
    pia.Read(0, 0);
    EXPECT_EQ(pia.Take(), (Calls{"pinsA(0,0)", "IRQA(0,0)"}));

    pia.Write(0, 1, 0x3C); // CA2 output: edges only store the level
    pia.Take();
    pia.SetCA2(0, 0);
    pia.SetCA2(0, 1);
    EXPECT_EQ(pia.Take(), Calls{});
    EXPECT_EQ(pia.Record(0)->irqA2, 0);
    EXPECT_EQ(pia.Record(0)->ca2, 1);

    pia.Write(0, 3, 0x0C); // CB2 input, falling edge, IRQB2 enabled
    pia.SetCB2(0, 1);
    pia.SetCB2(0, 0);
    EXPECT_EQ(pia.Take(), Calls{"IRQB(0,1)"});
}

TEST_F(PiaTest, EachSideAndEachPiaHasItsOwnOutput)
{
    pia.Write(0, 1, 0x07);
    pia.Write(0, 3, 0x07);
    pia.Write(1, 1, 0x07);
    pia.SetCB1(0, 1);
    pia.SetCA1(1, 0);
    pia.SetCA1(1, 1);
    EXPECT_EQ(pia.Take(), (Calls{"IRQB(0,1)", "IRQA(1,1)"}));
    pia.Read(0, 2);
    EXPECT_EQ(pia.Take(), (Calls{"pinsB(0,0)", "IRQB(0,0)"}));
    EXPECT_EQ(pia.Record(1)->irqAOutput, 1);
}
