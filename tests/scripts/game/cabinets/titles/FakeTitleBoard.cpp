/*
 * Keeps one process-wide script and record behind the fake driver entry points, and gives the
 * process a private data folder during static initialization. A test fills the board, the answers
 * and the per-frame scripts; the shared bodies near the end append a line to the log, then read or
 * change that same state. StepFrame is the link between the two: it advances the frame counter,
 * which decides when scripted writes reach the board and which sounds become pending. The state
 * has no locking, and it carries over from one use to the next until Reset.
 */
#include "tests/scripts/game/cabinets/titles/FakeTitleBoard.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{
// Every title test process gets an application folder of its own, handed
// down as the data folder before anything asks for it: inside the
// program's sandbox (DUZAD_TITLE_TEST_SANDBOX) when there is one, else in
// the system's temporary folder. A cabinet's ROM folder lies two folders
// above Data, so the cases of one program, which ctest runs as processes
// side by side, never write or remove each other's ROM files.
struct PrivateApplicationFolder
{
    // Stays empty when no folder could be made, which tells the destructor that there is nothing
    // to remove.
    std::string root;

    PrivateApplicationFolder()
    {
        const char* sandbox = std::getenv("DUZAD_TITLE_TEST_SANDBOX");
        std::string pattern = (sandbox != nullptr && *sandbox != '\0' ? std::string(sandbox) : std::string("/tmp")) +
                              "/duzad-title-XXXXXX";
        // Errors go into this code instead of being thrown, since an exception during static
        // initialization would end the process before main.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(pattern).parent_path(), ignored);
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name only
        // after this call succeeds.
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        root = pattern;
        const std::string data = root + "/app/Data";
        std::filesystem::create_directories(data, ignored);
        InitializeDataFolder(data);
    }

    ~PrivateApplicationFolder()
    {
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
};

PrivateApplicationFolder s_ApplicationFolder;
} // namespace

namespace faketitle
{
namespace
{
struct State
{
    ScriptedBoard board;
    std::string log;
    std::map<std::string, long long> answers;
    std::map<std::string, std::vector<long long>> queued;
    // Entries with the same frame number keep the order they were added in, so when two scripted
    // writes touch one address, the later one wins.
    std::multimap<int, std::pair<uint32_t, std::vector<uint8_t>>> frameWrites;
    std::map<int, std::vector<int32_t>> frameSounds;
    std::vector<int32_t> pendingSounds;
    int frames = 0;
};

State& S()
{
    // Built on first use, so a call made during another file's static initialization still finds a
    // constructed state.
    static State state;
    return state;
}

std::string NameOf(const std::string& line)
{
    const size_t space = line.find(' ');
    return space == std::string::npos ? line : line.substr(0, space);
}
} // namespace

uint8_t ScriptedBoard::Byte(uint32_t address) const
{
    // Looks up without inserting, so reading an unwritten address doesn't grow the map. The mask
    // makes 0x1000000 the same cell as 0.
    auto it = m_Bytes.find(address & kAddressMask);
    return it == m_Bytes.end() ? 0 : it->second;
}

void ScriptedBoard::SetByte(uint32_t address, uint8_t value)
{
    m_Bytes[address & kAddressMask] = value;
}

void ScriptedBoard::Read(uint32_t address, uint8_t* to, int length) const
{
    if (to == nullptr)
        return;
    for (int i = 0; i < length; ++i)
        to[i] = Byte(address + uint32_t(i));
}

void ScriptedBoard::Write(uint32_t address, const uint8_t* from, int length)
{
    if (from == nullptr)
        return;
    for (int i = 0; i < length; ++i)
        SetByte(address + uint32_t(i), from[i]);
}

void ScriptedBoard::Write(uint32_t address, std::initializer_list<uint8_t> bytes)
{
    uint32_t at = address;
    for (uint8_t b : bytes)
        SetByte(at++, b);
}

std::vector<uint8_t> ScriptedBoard::Block(uint32_t address, int length) const
{
    // A negative length is clamped to an empty result; unclamped, the conversion to size_t would
    // ask for a huge vector.
    std::vector<uint8_t> out(size_t(std::max(length, 0)));
    Read(address, out.data(), length);
    return out;
}

uint16_t ScriptedBoard::Word16BE(uint32_t address) const
{
    return uint16_t(Byte(address) << 8 | Byte(address + 1));
}

uint16_t ScriptedBoard::Word16LE(uint32_t address) const
{
    return uint16_t(Byte(address) | Byte(address + 1) << 8);
}

void ScriptedBoard::SetWord16BE(uint32_t address, uint16_t value)
{
    SetByte(address, uint8_t(value >> 8));
    SetByte(address + 1, uint8_t(value));
}

void ScriptedBoard::SetWord16LE(uint32_t address, uint16_t value)
{
    SetByte(address, uint8_t(value));
    SetByte(address + 1, uint8_t(value >> 8));
}

uint32_t ScriptedBoard::Word32LE(uint32_t address) const
{
    // The high half is widened to unsigned before the shift, because a uint16_t would promote to
    // signed int. Bytes 78 56 34 12 (hex) give 0x5678 and 0x1234, so 0x12345678.
    return uint32_t(Word16LE(address)) | uint32_t(Word16LE(address + 2)) << 16;
}

void ScriptedBoard::SetWord32LE(uint32_t address, uint32_t value)
{
    SetWord16LE(address, uint16_t(value));
    SetWord16LE(address + 2, uint16_t(value >> 16));
}

ScriptedBoard& Board()
{
    return S().board;
}

void Call(const char* name, std::initializer_list<long long> arguments)
{
    // The name must contain no space, because NameOf takes everything before the first one as the
    // name.
    std::string& log = S().log;
    log += name;
    for (long long a : arguments)
    {
        log += ' ';
        log += std::to_string(a);
    }
    log += '\n';
}

void CallWithText(const char* name, const std::string& text)
{
    std::string& log = S().log;
    log += name;
    if (!text.empty())
    {
        log += ' ';
        log += text;
    }
    log += '\n';
}

const std::string& CallLog()
{
    // This is the live log, not a snapshot: later calls show up in it and a clear empties it. Copy
    // it to compare before and after.
    return S().log;
}

std::vector<std::string> CallLines()
{
    std::vector<std::string> lines;
    const std::string& log = S().log;
    size_t start = 0;
    // Text after the last newline would be left out, but both logging functions end their line
    // with one. A newline inside a free text would split its entry in two.
    for (size_t end = log.find('\n'); end != std::string::npos; end = log.find('\n', start))
    {
        lines.push_back(log.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void ClearCallLog()
{
    S().log.clear();
}

int CountCalls(const std::string& call)
{
    // With "Render 512 512" logged, "Render" counts it, while "Render 512" doesn't: once a space
    // is present, the whole line must match.
    const bool bare = call.find(' ') == std::string::npos;
    int count = 0;
    for (const std::string& line : CallLines())
        if (line == call || (bare && NameOf(line) == call))
            ++count;
    return count;
}

std::vector<std::string> CallsOf(std::initializer_list<const char*> names)
{
    std::vector<std::string> out;
    for (const std::string& line : CallLines())
    {
        const std::string name = NameOf(line);
        for (const char* wanted : names)
            if (name == wanted)
            {
                out.push_back(line);
                // Stops at the first match, so a name listed twice doesn't return its line twice.
                break;
            }
    }
    return out;
}

void SetAnswer(const std::string& name, long long value)
{
    S().answers[name] = value;
}

void QueueAnswers(const std::string& name, std::initializer_list<long long> values)
{
    std::vector<long long>& queue = S().queued[name];
    queue.insert(queue.end(), values.begin(), values.end());
}

long long Answer(const std::string& name, long long fallback)
{
    auto queued = S().queued.find(name);
    // A used-up queue stays in the map as an empty vector, hence the second test. With 1 set and
    // 0, 5 queued, successive calls give 0, 5, 1, 1.
    if (queued != S().queued.end() && !queued->second.empty())
    {
        const long long value = queued->second.front();
        queued->second.erase(queued->second.begin());
        return value;
    }
    auto it = S().answers.find(name);
    return it == S().answers.end() ? fallback : it->second;
}

void AtFrame(int frame, uint32_t address, std::initializer_list<uint8_t> bytes)
{
    // Adds to whatever the frame already has. A frame number that has already run is not applied,
    // since the counter only rises until Reset.
    S().frameWrites.emplace(frame, std::make_pair(address, std::vector<uint8_t>(bytes)));
}

void SoundsAtFrame(int frame, std::initializer_list<int32_t> words)
{
    // Unlike AtFrame, a second call for the same frame replaces the first list.
    S().frameSounds[frame] = std::vector<int32_t>(words);
}

int AfterFrames(int count)
{
    return S().frames + count;
}

int StepFrame()
{
    State& s = S();
    // Incremented before the lookup, so the first frame is 1 and a script for frame 0 never runs.
    const int frame = ++s.frames;
    auto range = s.frameWrites.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it)
        s.board.Write(it->second.first, it->second.second.data(), int(it->second.second.size()));
    auto sounds = s.frameSounds.find(frame);
    // Overwrites sounds nobody took, so those of a frame must be read before the next step.
    s.pendingSounds = sounds == s.frameSounds.end() ? std::vector<int32_t>() : sounds->second;
    return frame;
}

int FramesRun()
{
    return S().frames;
}

void TakePlayedSounds(int32_t* destination, int maximum)
{
    // Returns before the clear, so a null destination leaves the sounds pending.
    if (destination == nullptr)
        return;
    State& s = S();
    // With 7 and 9 pending, a maximum of 4 gives 7, 9, -1, -1. A maximum of 1 gives 7, and the
    // clear below drops the 9.
    for (int i = 0; i < maximum; ++i)
        destination[i] = i < int(s.pendingSounds.size()) ? s.pendingSounds[size_t(i)] : -1;
    s.pendingSounds.clear();
}

void Reset()
{
    // Replaces the whole state, so a field added to State is reset too. The application folder
    // lies outside it and stays.
    S() = State();
}

int Answered(const char* name, std::initializer_list<long long> arguments)
{
    Call(name, arguments);
    return int(Answer(name, 1));
}

void RunFrame()
{
    Call("RunForOneFrame");
    StepFrame();
}

void PlayedSounds(int32_t* destination, int maximum)
{
    Call("GetPlayedSounds", {maximum});
    TakePlayedSounds(destination, maximum);
}

void ReadBlock(uint8_t* destination, int address, int length)
{
    // Logs the address as the caller passed it, before the board masks it: -1 appears as -1 but
    // reads cell 0xFFFFFF.
    Call("ReadMemBlock", {address, length});
    Board().Read(uint32_t(address), destination, length);
}

void WriteBlock(const uint8_t* source, int address, int length)
{
    Call("WriteMemBlock", {address, length});
    Board().Write(uint32_t(address), source, length);
}

uint8_t ReadByte(int address)
{
    Call("ReadMem8", {address});
    return Board().Byte(uint32_t(address));
}

void GetTable(uint8_t* table, uint32_t address, int bytes)
{
    Call("GetHighScoreTable");
    Board().Read(address, table, bytes);
}

void SetTable(const uint8_t* table, uint32_t address, int bytes)
{
    Call("SetHighScoreTable");
    Board().Write(address, table, bytes);
}

void CallWithFloat(const char* name, int player, float value)
{
    char text[64];
    // %g keeps six significant digits, so 0.1f is logged as "0.1" without its float rounding
    // error.
    std::snprintf(text, sizeof text, "%d %g", player, static_cast<double>(value));
    CallWithText(name, text);
}

void CheckHandle(void* handle, void* expected, const char* name)
{
    // A mismatch only adds a line; the calling fake carries on and logs its own call after it.
    if (handle != expected)
        CallWithText("BadHandle", name);
}
} // namespace faketitle
