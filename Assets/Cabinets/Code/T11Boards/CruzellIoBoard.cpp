/*
 * Answers the program's command bytes in place of a sound processor. A written byte starts a
 * command and records its sound events, and status reads then step through that command's replies
 * by advancing the phase. Commands that take parameters accept them only at phase 1, so the
 * program has to read once between the command and its data. Steering, configuration and the score
 * table are reached through the same exchange.
 */
#include "Assets/Cabinets/Code/T11Boards/CruzellIoBoard.h"

// Static, so it is shared by all boards; command 16 resets it on its first read.
int CruzellIoBoard::recordCounter = 0;

namespace
{
// Sound kinds the cabinet scripts know: play, loop, stop, and the rest as the
// scripts map them.
constexpr int kPlay = 3;
constexpr int kGroupPlay = 4;
constexpr int kStop = 10;
constexpr int kKind13 = 13;
constexpr int kLoop = 14;
constexpr int kKind15 = 15;
constexpr int kSilence = 16;

bool IsLooping(int v)
{
    return v == 35 || v == 36 || v == 131 || (v >= 138 && v <= 143) || (v >= 145 && v <= 147) || v == 149 ||
           v == 151;
}

bool IsGroupPlay(int v) { return v == 38 || v == 39 || (v >= 42 && v <= 52) || v == 58; }

// Each of these codes stops the sound numbered one below it, so 55 stops 54.
bool StopsPrevious(int v)
{
    switch (v)
    {
    case 55: case 57: case 81: case 85: case 92: case 95: case 101: case 103: case 105: case 109:
        return true;
    default:
        return false;
    }
}

// The tests run in order and the first match wins. Most codes add one event, but 53 adds fifteen
// stops and 134 adds two.
void AppendEvents(PlayedSoundList& list, int v)
{
    if (v == 0)
        list.Add(kSilence, 0);
    else if (IsLooping(v))
        list.Add(kLoop, v);
    else if (IsGroupPlay(v))
        list.Add(kGroupPlay, v);
    else if (v == 53)
    {
        // Stops every sound of the group 38-52.
        for (int code = 38; code <= 52; ++code)
            list.Add(kStop, code);
    }
    else if (StopsPrevious(v))
        list.Add(kStop, v - 1);
    else if (v == 59 || v == 77 || v == 98)
        list.Add(kKind13, v - 1);
    else if (v == 133)
        list.Add(kPlay, 132);
    else if (v == 134)
    {
        list.Add(kStop, 132);
        list.Add(kStop, 133);
    }
    else if (v == 148 || v == 150 || v == 152)
        list.Add(kKind15, v - 1);
    else
        list.Add(kPlay, v); // 1-34 and every other value
}
} // namespace

// Protocol commands pass through here too, so command 10 also records a play event. The parameter
// is not cleared, which lets command 11 report what command 10 stored.
void CruzellIoBoard::StartCommand(uint8_t v)
{
    command = v;
    phase() = 0;
    subStep() = 0;
    AppendEvents(playedSounds, v);
}

void CruzellIoBoard::Command(uint8_t v)
{
    // A byte is a parameter only once the reply read has moved the phase to 1.
    if (phase() == 1)
    {
        switch (command)
        {
        case 10:
            parameter() = v;
            phase() = 2;
            return;
        case 15:
            switch (subStep()++)
            {
            // The score arrives high byte first: 0x01, 0x86, 0xA0 makes 100,000. Three initials
            // follow, and the sixth byte files the record.
            case 0: pending.score = static_cast<uint32_t>(v) << 16; break;
            case 1: pending.score |= static_cast<uint32_t>(v) << 8; break;
            case 2: pending.score |= v; break;
            case 3: pending.initials[0] = v; break;
            case 4: pending.initials[1] = v; break;
            case 5:
                pending.initials[2] = v;
                InsertScore(pending);
                phase() = 2;
                break;
            default: break;
            }
            return;
        case 21:
        case 24:
        case 25:
            phase() = 2;
            return;
        case 28:
            // Command 28 takes two parameter bytes before it moves on.
            if (++subStep() >= 2)
                phase() = 2;
            return;
        default:
            break;
        }
    }
    // Reached at any phase but 1, and at phase 1 for commands without parameters. A new command
    // abandons an unfinished one.
    StartCommand(v);
}

uint8_t CruzellIoBoard::ReadStatus()
{
    int reply = kNoReply;
    switch (command)
    {
    case kIdle:
        return 0xFF;
    case 9:
        reply = phase() == 0 ? 0x00 : kRepliesExhausted;
        ++phase();
        break;
    case 10:
        if (phase() == 0)
            reply = kNoReply;
        else if (phase() == 2)
        {
            reply = 0xC0;
            // Applied after the 0xC0 reply is chosen; command 11 then returns 1 as its first
            // reply.
            if (parameter() & 0x80)
                parameter() = 1;
        }
        else
            reply = kRepliesExhausted;
        ++phase();
        break;
    case 11:
        switch (phase())
        {
        case 0: reply = parameter() & 0xFF; break;
        case 1: reply = configuration[1]; break;
        case 2: reply = 8; break;
        case 3: reply = configuration[0]; break;
        case 4:
            reply = configuration[1];
            // Skips past the listed steps, so further reads get the exhausted reply.
            phase() = 6;
            return static_cast<uint8_t>(reply);
        default: reply = kRepliesExhausted; break;
        }
        ++phase();
        break;
    case 15:
    case 21:
    case 24:
    case 25:
    case 28:
        reply = phase() == 0 ? kNoReply : kRepliesExhausted;
        ++phase();
        break;
    case 16:
        if (phase() == 0)
        {
            recordCounter = 0;
            // Phase 2 keeps later reads from resetting the counter, and keeps the next written
            // byte from being taken as a parameter.
            phase() = 2;
        }
        if (recordCounter < 0 || recordCounter > 7 || subStep() > 4)
            return kRepliesExhausted;
        {
            const CruzellScoreRecord& r = tables[0][recordCounter];
            switch (subStep())
            {
            // Five bytes a record: the low 16 bits of the score, high byte first, then three
            // initials. Bits 16-23 are not sent.
            case 0: reply = (r.score >> 8) & 0xFF; break;
            case 1: reply = r.score & 0xFF; break;
            default: reply = r.initials[subStep() - 2]; break;
            }
            if (++subStep() > 4)
            {
                subStep() = 0;
                ++recordCounter;
            }
        }
        break;
    case 22:
        if (phase() == 0)
        {
            reply = steeringTotal;
            // Reading takes the accumulated movement, so the next total starts from zero.
            steeringTotal = 0;
        }
        else if (phase() == 1)
            reply = steeringHigh;
        else
            reply = kRepliesExhausted;
        ++phase();
        break;
    case 27:
        switch (phase())
        {
        case 0: reply = 0x00; break;
        case 1: reply = 0xFE; break;
        case 2: reply = 0x00; break;
        default: reply = kRepliesExhausted; break;
        }
        ++phase();
        break;
    default:
        return kNoReply; // phase unchanged
    }
    // Long exchanges never wrap the phase back to a live step.
    if (phase() > 0x10000)
        phase() = 0x10000;
    return static_cast<uint8_t>(reply);
}

void CruzellIoBoard::ControlInput(int32_t value)
{
    const int16_t w = static_cast<int16_t>(value);
    // For -3 the word is 0xFFFD: the high byte is 0xFF, and a total of 0 becomes 0xFD. The total
    // wraps at 256.
    steeringHigh = static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8);
    steeringTotal = static_cast<uint8_t>((steeringTotal + w) & 0xFF);
}

void CruzellIoBoard::InsertScore(const CruzellScoreRecord& record)
{
    CruzellScoreRecord* table = tables[0];
    for (int i = 0; i < kRecords; ++i)
    {
        // The strict comparison places a tied score below the earlier one. A record that beats
        // none is dropped.
        if (table[i].score < record.score)
        {
            // Shifts from the bottom up so no record is overwritten before it is copied; the last
            // one falls off.
            for (int j = kRecords - 1; j > i; --j)
                table[j] = table[j - 1];
            table[i] = record;
            return;
        }
    }
}
