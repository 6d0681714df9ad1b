// Fake title drivers for the cabinet title tests. A title's fakes file
// (tests/scripts/game/cabinets/<gameId>/<Title>FakeDriver.cpp) defines the
// title's entry points under their real names in the test program itself;
// the program is linked with its symbols exported, so the title script's
// [DllImport("__Internal")] binds to them and no driver library is linked.
//
// Each fake records its call as one text line in the shared call log and
// answers from the scripted board: a sparse byte memory addressed up to 24
// bits (what a title's ReadMemBlock reads, and any block the fake copies out
// such as a high-score table), plus per-name answers for entry points that
// return a value. A test scripts the memory, runs frames, then reads and
// clears the log. Each test process has an application folder of its own
// inside the program's sandbox (handed down as the data folder before
// start-up), so its cabinets' ROM folders are private.
//
//   #include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"
//   using namespace faketitle;
//   TITLE_FAKE int Blastmere_InitializeRom(const uint8_t* data, int length)
//   {
//       Call("InitializeRom", {length});
//       return Answer("InitializeRom", 1);
//   }
//   TITLE_FAKE void Blastmere_ReadMemBlock(uint8_t* to, int address, int length)
//   {
//       Call("ReadMemBlock", {address, length});
//       Board().Read(address, to, length);
//   }
//
// A log line is the short name followed by the decimal arguments, space
// separated ("ReadMemBlock 63210 1"); CallWithText adds a free text (a
// handle, a float) as it is given. Main thread only, like the scripts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// Exported under its own name from the test program (which is linked with
// ENABLE_EXPORTS), so the runtime's "__Internal" lookup finds it.
#define TITLE_FAKE extern "C" __attribute__((visibility("default"), used))

namespace faketitle
{
class ScriptedBoard
{
public:
    static constexpr uint32_t kAddressMask = 0xFFFFFF;

    // Bytes at addresses (masked to 24 bits, wrapping at the top); bytes
    // never written read as 0.
    uint8_t Byte(uint32_t address) const;
    void SetByte(uint32_t address, uint8_t value);
    void Read(uint32_t address, uint8_t* to, int length) const;
    void Write(uint32_t address, const uint8_t* from, int length);
    void Write(uint32_t address, std::initializer_list<uint8_t> bytes);
    std::vector<uint8_t> Block(uint32_t address, int length) const;
    // 16- and 32-bit words, big-endian (first byte high) or little-endian.
    uint16_t Word16BE(uint32_t address) const;
    uint16_t Word16LE(uint32_t address) const;
    void SetWord16BE(uint32_t address, uint16_t value);
    void SetWord16LE(uint32_t address, uint16_t value);
    uint32_t Word32LE(uint32_t address) const;
    void SetWord32LE(uint32_t address, uint32_t value);
    void Clear() { m_Bytes.clear(); }

private:
    std::map<uint32_t, uint8_t> m_Bytes;
};

// The one scripted board of the process.
ScriptedBoard& Board();

// The call log: every fake appends one line per call.
void Call(const char* name, std::initializer_list<long long> arguments = {});
void CallWithText(const char* name, const std::string& text);
// The lines since the last clear, each ending in '\n'.
const std::string& CallLog();
std::vector<std::string> CallLines();
void ClearCallLog();
// How many lines are exactly call ("Render 512 512"), or, for a bare name
// ("Render"), have that name whatever their arguments.
int CountCalls(const std::string& call);
// The lines whose name is one of names, in order (the others left out).
std::vector<std::string> CallsOf(std::initializer_list<const char*> names);

// Scripted answers of value-returning entry points: Answer(name, fallback)
// gives the value set by SetAnswer(name, value), else fallback. A queued
// answer (QueueAnswers) is used once, before the set value.
void SetAnswer(const std::string& name, long long value);
void QueueAnswers(const std::string& name, std::initializer_list<long long> values);
long long Answer(const std::string& name, long long fallback);

// A per-frame script: what each emulated frame (counted by the fakes'
// RunForOneFrame through StepFrame, from 1 after Reset) writes into the
// board, and the played sounds a GetPlayedSounds reports once after that
// frame. A cabinet's start-up may already have run frames: AfterFrames(k)
// is the frame k frames from now (AfterFrames(1) is the next one).
void AtFrame(int frame, uint32_t address, std::initializer_list<uint8_t> bytes);
void SoundsAtFrame(int frame, std::initializer_list<int32_t> words);
int AfterFrames(int count);
// Counts one emulated frame and applies its scripted writes; returns its
// number (1 for the first).
int StepFrame();
int FramesRun();
// Copies the sounds scripted for the last frame into destination (at most
// maximum words, the rest -1) and forgets them, as a driver's list is read
// once a frame.
void TakePlayedSounds(int32_t* destination, int maximum);

// Everything back to the start: memory, log, answers, frame scripts.
void Reset();
} // namespace faketitle
