// The I/O board's command protocol: sound events per command, the reply
// series, parameter bytes, the high-score insert and the steering counter.
#include "Assets/Cabinets/Code/T11Boards/CruzellIoBoard.h"
#include "Assets/Cabinets/Code/T11/T11Core.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

namespace
{
using Events = std::vector<std::pair<int, int>>;

// Drives the I/O board as the processor would, with bytes in through Command and replies out
// through ReadStatus, and compares the sound events and replies with expected lists. A byte counts
// as a command or as a parameter depending on how far the exchange has come, and the reply read is
// what opens the way for parameters. The helpers unpack the recorded events, collect a run of
// replies and send a run of bytes. Most tests use a fresh board for each exchange, so that no
// half-finished one leaks into the next.
Events Played(const CruzellIoBoard& board)
{
    Events out;
    // An entry packs two numbers into one integer: 0x0003000A comes out as {3, 10}.
    for (int i = 0; i < board.playedSounds.Count(); ++i)
        out.emplace_back(board.playedSounds.entries[i] >> 16, board.playedSounds.entries[i] & 0xFFFF);
    return out;
}

// Each read can move the exchange on, so n is part of the test: reading one reply too many changes
// what follows.
std::vector<int> Replies(CruzellIoBoard& board, int n)
{
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(board.ReadStatus());
    return out;
}

// Commands and parameters share this one entry. No reply is read between the bytes, so parameters
// are taken as such only if the caller has read the reply first.
void Send(CruzellIoBoard& board, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        board.Command(static_cast<uint8_t>(b));
}

// Command 53 expands to fifteen events, one for each code from 38 to 52.
Events StopGroup()
{
    Events e;
    for (int code = 38; code <= 52; ++code)
        e.emplace_back(10, code);
    return e;
}
} // namespace

TEST(CruzellIoBoard, EachCommandAppendsItsSoundEvents)
{
    // The second number of an event is not always the command: 55 reports 54 and 133 reports 132.
    // Command 134 appends two events and 53 a whole group.
    const struct
    {
        int command;
        Events events;
    } cases[] = {
        {0, {{16, 0}}},
        {1, {{3, 1}}},
        {34, {{3, 34}}},
        {35, {{14, 35}}},
        {36, {{14, 36}}},
        {37, {{3, 37}}},
        {38, {{4, 38}}},
        {40, {{3, 40}}},
        {52, {{4, 52}}},
        {53, StopGroup()},
        {55, {{10, 54}}},
        {109, {{10, 108}}},
        {58, {{4, 58}}},
        {59, {{13, 58}}},
        {77, {{13, 76}}},
        {98, {{13, 97}}},
        {131, {{14, 131}}},
        {133, {{3, 132}}},
        {134, {{10, 132}, {10, 133}}},
        {137, {{3, 137}}},
        {144, {{3, 144}}},
        {148, {{15, 147}}},
        {150, {{15, 149}}},
        {151, {{14, 151}}},
        {152, {{15, 151}}},
        {255, {{3, 255}}},
    };
    for (const auto& c : cases)
    {
        CruzellIoBoard board;
        board.Command(static_cast<uint8_t>(c.command));
        EXPECT_EQ(Played(board), c.events) << "command " << c.command;
        EXPECT_EQ(board.command, c.command);
        // Appending events does not move the exchange; no reply has been read yet.
        EXPECT_EQ(board.Phase(), 0);
    }
}

// Where a series runs out, further reads go on giving 0x55, as the doubled last values of 9, 15
// and 27 show.
TEST(CruzellIoBoard, RepliesFollowTheCommandsSeries)
{
    const struct
    {
        int command;
        std::vector<int> replies;
    } cases[] = {
        {9, {0x00, 0x55, 0x55}},
        {15, {0xAA, 0x55, 0x55}},
        {21, {0xAA, 0x55}},
        {24, {0xAA, 0x55}},
        {25, {0xAA, 0x55}},
        {28, {0xAA, 0x55}},
        {27, {0x00, 0xFE, 0x00, 0x55, 0x55}},
        {5, {0xAA, 0xAA, 0xAA}}, // no reply rule: phase stays 0
        {53, {0xAA}},
    };
    for (const auto& c : cases)
    {
        CruzellIoBoard board;
        board.Command(static_cast<uint8_t>(c.command));
        EXPECT_EQ(Replies(board, static_cast<int>(c.replies.size())), c.replies) << "command " << c.command;
    }
    CruzellIoBoard idle;
    EXPECT_EQ(idle.ReadStatus(), 0xFF) << "no command since construction";
    idle.Command(5);
    EXPECT_EQ(idle.Phase(), 0);
}

TEST(CruzellIoBoard, ParameterOfCommandTenFeedsCommandEleven)
{
    CruzellIoBoard board;
    // The same two values that the driver's InitializeCPU sets.
    board.configuration[0] = 7;
    board.configuration[1] = 0;
    board.Command(10);
    EXPECT_EQ(board.ReadStatus(), 0xAA);
    board.Command(0x85); // the parameter, not a new command
    EXPECT_EQ(Played(board), (Events{{3, 10}}));
    EXPECT_EQ(board.ReadStatus(), 0xC0);
    EXPECT_EQ(board.Parameter(), 1) << "a parameter with bit 7 set is replaced by 1";
    EXPECT_EQ(board.ReadStatus(), 0x55);

    board.Command(11);
    // The first reply is the stored parameter, here the 1 that replaced 0x85. The 7 and the 0
    // after the 8 match the two configuration bytes.
    EXPECT_EQ(Replies(board, 7), (std::vector<int>{1, 0, 8, 7, 0, 0x55, 0x55}));

    CruzellIoBoard plain;
    Send(plain, {10});
    plain.ReadStatus();
    // Bit 7 of 0x42 is clear, so command 11 hands it back unchanged.
    Send(plain, {0x42});
    EXPECT_EQ(plain.ReadStatus(), 0xC0);
    Send(plain, {11});
    EXPECT_EQ(plain.ReadStatus(), 0x42);
}

TEST(CruzellIoBoard, CommandsSwallowTheirParameterBytesOnlyAfterTheReplyRead)
{
    // 21, 24 and 25 take one byte, 28 two; the next byte is a command again.
    const struct
    {
        int command, swallowed;
    } cases[] = {{21, 1}, {24, 1}, {25, 1}, {28, 2}};
    for (const auto& c : cases)
    {
        CruzellIoBoard board;
        board.Command(static_cast<uint8_t>(c.command));
        board.ReadStatus();
        // A 7 taken for a command would add the event {3, 7}, so the unchanged list proves that it
        // was swallowed.
        for (int i = 0; i < c.swallowed; ++i)
            board.Command(0x07);
        EXPECT_EQ(Played(board), (Events{{3, c.command}})) << "command " << c.command;
        // The parameters are used up, so this byte must appear as an event of its own.
        board.Command(0x06);
        EXPECT_EQ(Played(board), (Events{{3, c.command}, {3, 6}})) << "command " << c.command;
    }

    CruzellIoBoard early;
    early.Command(21);
    early.Command(0x07); // before the reply read: a new command
    EXPECT_EQ(Played(early), (Events{{3, 21}, {3, 7}}));
}

TEST(CruzellIoBoard, CommandFifteenStoresAScoreThatBeatsAStoredOne)
{
    CruzellIoBoard board;
    board.tables[0][0].score = 0x000100;
    board.Command(15);
    EXPECT_EQ(board.ReadStatus(), 0xAA);
    // Three score bytes, highest first, then three initials. 0x010203 is 66051 and beats the
    // stored 256, so the record goes in at the top.
    Send(board, {0x01, 0x02, 0x03, 0x41, 0x42, 0x43});
    EXPECT_EQ(board.tables[0][0].score, 0x010203u);
    EXPECT_EQ(board.tables[0][0].initials[0], 0x41);
    EXPECT_EQ(board.tables[0][0].initials[1], 0x42);
    EXPECT_EQ(board.tables[0][0].initials[2], 0x43);
    EXPECT_EQ(board.tables[0][1].score, 0x000100u) << "the stored record moves down";
    EXPECT_EQ(Played(board), (Events{{3, 15}})) << "parameter bytes are no commands";
    // The sixth byte completes the record, and in this phase the next byte is a command again.
    EXPECT_EQ(board.Phase(), 2);
    board.Command(0x05);
    EXPECT_EQ(Played(board), (Events{{3, 15}, {3, 5}}));

    CruzellIoBoard unread;
    Send(unread, {15, 0x01});
    EXPECT_EQ(Played(unread), (Events{{3, 15}, {3, 1}})) << "no parameters before the reply read";
}

TEST(CruzellIoBoard, InsertKeepsOrderAndDropsTheFifteenthRecord)
{
    CruzellIoBoard board;
    for (int i = 0; i < CruzellIoBoard::kRecords; ++i)
        board.tables[0][i].score = static_cast<uint32_t>(1500 - 100 * i); // 1500 ... 100
    CruzellScoreRecord equal;
    // Equal to record 5, as 1500 - 5 * 100 = 1000. The new record goes in behind it at index 6,
    // and the ones below move down by one.
    equal.score = 1000;
    equal.initials[0] = 'E';
    board.InsertScore(equal);
    EXPECT_EQ(board.tables[0][5].score, 1000u);
    EXPECT_EQ(board.tables[0][5].initials[0], 0) << "the stored equal score stays first";
    EXPECT_EQ(board.tables[0][6].initials[0], 'E');
    EXPECT_EQ(board.tables[0][14].score, 200u) << "the last record (100) fell out";

    CruzellScoreRecord low;
    // Lower than the 200 now in last place, so the table has no room for it.
    low.score = 150;
    board.InsertScore(low);
    EXPECT_EQ(board.tables[0][14].score, 200u) << "a score not above any stored one is not kept";

    CruzellScoreRecord high;
    // As a signed number this would be negative and rank below every other score.
    high.score = 0x80000000u; // unsigned compare
    board.InsertScore(high);
    EXPECT_EQ(board.tables[0][0].score, 0x80000000u);
}

TEST(CruzellIoBoard, CommandSixteenReportsEightRecordsThenExhausts)
{
    CruzellIoBoard board;
    for (int i = 0; i < CruzellIoBoard::kRecords; ++i)
    {
        // Record 0 scores 0xAB1000 and record 1 0xAB2001, so the middle and low bytes tell the
        // records apart. The top byte 0xAB appears nowhere in the expected replies.
        board.tables[0][i].score = 0xAB0000u | static_cast<uint32_t>(0x1000 * (i + 1) + i);
        board.tables[0][i].initials[0] = static_cast<uint8_t>('A' + i);
        board.tables[0][i].initials[1] = static_cast<uint8_t>('a' + i);
        board.tables[0][i].initials[2] = static_cast<uint8_t>('0' + i);
    }
    board.Command(16);
    std::vector<int> expected;
    // Five replies a record: the middle and low score bytes, then the initials. Eight records make
    // 40, and the two closing 0x55 bring the count to 42.
    for (int i = 0; i < 8; ++i)
        expected.insert(expected.end(), {(0x10 * (i + 1)) & 0xFF, i, 'A' + i, 'a' + i, '0' + i});
    expected.push_back(0x55);
    expected.push_back(0x55);
    EXPECT_EQ(Replies(board, 42), expected);

    // The counter starts again with the next command 16.
    board.Command(16);
    EXPECT_EQ(board.ReadStatus(), 0x10);
    // The counter is static and so shared by all boards. One reply into the first record it still
    // stands at 0.
    EXPECT_EQ(CruzellIoBoard::recordCounter, 0);
}

TEST(CruzellIoBoard, CommandTwentyTwoReportsTheSteering)
{
    CruzellIoBoard board;
    // The total keeps 8 bits: 0x80 + 0x90 = 0x110, which leaves 0x10. The high byte comes from the
    // last value alone, 0x12 of 0x1290.
    board.ControlInput(0x0180);
    board.ControlInput(0x1290);
    board.Command(22);
    EXPECT_EQ(Replies(board, 3), (std::vector<int>{0x10, 0x12, 0x55})) << "8-bit total, then high byte";
    board.Command(22);
    EXPECT_EQ(board.ReadStatus(), 0) << "the total was cleared by the read";

    CruzellIoBoard negative;
    // As a 16-bit number -2 is 0xFFFE, so the total reads 0xFE and the high byte 0xFF.
    negative.ControlInput(-2);
    negative.Command(22);
    EXPECT_EQ(Replies(negative, 2), (std::vector<int>{0xFE, 0xFF}));
}

TEST(CruzellIoBoard, SoundResetThroughTheBoardEndsTheExchange)
{
    T11Core* core = new (std::nothrow) T11Core;
    ASSERT_NE(core, nullptr);
    CruzellIoBoard board;
    ASSERT_TRUE(core->AttachSoundPort(&board));
    core->ResetBoard();
    // A byte written to this address reaches the board as a command. After the reply read below,
    // the board waits for a parameter.
    core->WriteByte(0x1680, 10);
    EXPECT_EQ(board.ReadStatus(), 0xAA);
    EXPECT_EQ(board.Phase(), 1);
    // Without this reset the 0x21 sent further down would be taken as the parameter of command 10
    // and leave no event.
    core->WriteWord(0x15A0, 0);
    EXPECT_EQ(board.command, T11SoundPort::kIdle);
    EXPECT_EQ(board.Phase(), 0);
    EXPECT_EQ(board.ReadStatus(), 0xFF);
    core->WriteByte(0x1680, 0x21); // a command again, not a parameter
    // The event from before the reset is still listed: the reset ends the exchange but keeps the
    // recorded sounds.
    EXPECT_EQ(Played(board), (Events{{3, 10}, {3, 0x21}}));
    delete core;
}
