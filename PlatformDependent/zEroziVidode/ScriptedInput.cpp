/*
 * Plays a text file of timed input events into the engine, as if a user had touched, typed or
 * turned the device. ParseScriptedInput turns lines into events, SetEvents sorts them by frame,
 * and ApplyFrame sends those that are due to the touch list, the input manager or a replaceable
 * handler. The process-wide instance is created by InitializeScriptedInput and then driven by one
 * call per running frame or paused tick. Both calls advance the same file frame count, so a script
 * can resume a player it has paused.
 */
#include "PlatformDependent/zEroziVidode/ScriptedInput.h"

#include "PlatformDependent/zEroziVidode/DeviceInfo.h"

#include "PlatformDependent/zEroziVidode/SdlGameController.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace
{
// The nominal frame rate that turns frame numbers into touch timestamps.
const double kSecondsPerFrame = 1.0 / 60.0;

// Accepts a word only if it is a number to its last character and lies in low..high: "12" passes,
// "12a" does not. On failure value keeps what it held.
bool ParseInteger(const std::string& word, long low, long high, long& value)
{
    if (word.empty())
        return false;
    // strtol reports overflow through errno but never resets it, so an old error would otherwise
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || end == word.c_str() || *end != '\0' || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

bool ParseFloat(const std::string& word, float& value)
{
    if (word.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const float parsed = std::strtof(word.c_str(), &end);
    // strtof also reads "inf" and "nan"; the finite check keeps them out of positions and axis
    // values.
    if (errno != 0 || end == word.c_str() || *end != '\0' || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool ParseKey(const std::string& word, int& code)
{
    long number = 0;
    // Numbers are tried first, so "5" means key code 5 and not a key named "5". A number out of
    // range falls through to the name lookup.
    if (ParseInteger(word, 1, kKeyCodeCount - 1, number))
    {
        code = int(number);
        return true;
    }
    std::string name = word;
    // Lines are split at blanks, so a key name that contains one is written with an underscore:
    // "left_shift" is looked up as "left shift".
    std::replace(name.begin(), name.end(), '_', ' ');
    code = StringToKey(name);
    return code != 0;
}

// The text of a "text" line: what follows the kind word and one blank, with
// its escapes decoded; false with why.
bool ParseText(const std::string& line, std::string& text, std::string& why)
{
    // Works on the raw line because the split words have lost their blanks. The three searches
    // skip the leading blanks, the frame and the blanks after it. In "12 text hello" they reach
    // index 3, adding 4 gives 7, and stepping over one blank gives 8, the "h". With two blanks
    // after the kind word, the second belongs to the text.
    size_t at = line.find_first_not_of(" \t");
    at = line.find_first_of(" \t", at);
    at = line.find_first_not_of(" \t", at) + 4; // past "text"
    if (at < line.size())
        ++at;
    text.clear();
    for (; at < line.size(); ++at)
    {
        if (line[at] != '\\')
        {
            text += line[at];
            continue;
        }
        // A backslash at the end of the line yields '\0' here and is refused like an unknown
        // escape.
        const char next = at + 1 < line.size() ? line[at + 1] : '\0';
        if (next != 'n' && next != 'b' && next != '\\')
        {
            why = "text knows the escapes \\n, \\b and \\\\ only";
            return false;
        }
        text += next == 'n' ? '\n' : next == 'b' ? '\b' : '\\';
        // Steps over the escape letter; the loop's own increment steps past the backslash.
        ++at;
    }
    if (text.empty())
    {
        why = "a text needs: text <text>";
        return false;
    }
    return true;
}

// pad attach|detach, pad button <button> down|up, pad axis <axis> <value>.
bool ParsePad(const std::vector<std::string>& words, ScriptedInputEvent& event, std::string& why)
{
    // The kind word alone, without anything after it, leaves this empty and ends at the usage
    // message below.
    const std::string what = words.size() > 2 ? words[2] : std::string();
    if ((what == "attach" || what == "detach") && words.size() == 3)
    {
        event.kind = what == "attach" ? ScriptedInputEvent::kPadAttach : ScriptedInputEvent::kPadDetach;
        return true;
    }
    if (what == "button" && words.size() == 5 && (words[4] == "down" || words[4] == "up"))
    {
        // Pad events reuse the general fields: keyCode holds the button or axis, finger holds 1
        // for down and 0 for up, and x holds the axis value. PlayPadEvent reads them back the same
        // way.
        event.keyCode = GameControllerButtonFromName(words[3]);
        if (event.keyCode < 0)
        {
            why = "unknown game-controller button \"" + words[3] + "\"";
            return false;
        }
        event.kind = ScriptedInputEvent::kPadButton;
        event.finger = words[4] == "down" ? 1 : 0;
        return true;
    }
    if (what == "axis" && words.size() == 5)
    {
        event.keyCode = GameControllerAxisFromName(words[3]);
        if (event.keyCode < 0)
        {
            why = "unknown game-controller axis \"" + words[3] + "\"";
            return false;
        }
        if (!ParseFloat(words[4], event.x) || event.x < -1.0f || event.x > 1.0f)
        {
            why = "an axis value is a number from -1 to 1";
            return false;
        }
        event.kind = ScriptedInputEvent::kPadAxis;
        return true;
    }
    why = "a pad needs: pad attach|detach, pad button <button> down|up or pad axis <axis> <value>";
    return false;
}

// Parses one line's words into event; false with why.
bool ParseLine(const std::string& line, const std::vector<std::string>& words, ScriptedInputEvent& event,
               std::string& why)
{
    long frame = 0;
    // words must not be empty; ParseScriptedInput skips blank lines before it calls. The upper
    // limit keeps the frame within an int.
    if (!ParseInteger(words[0], 1, 100000000, frame))
    {
        why = "the frame \"" + words[0] + "\" is not a number from 1";
        return false;
    }
    event.frame = int(frame);
    // Fields that a kind does not use stay at zero. text is not reset here, so the caller passes a
    // fresh event for each line.
    event.finger = 0;
    event.keyCode = 0;
    event.x = event.y = event.z = 0.0f;
    if (words.size() < 2)
    {
        why = "an event kind must follow the frame";
        return false;
    }
    const std::string& kind = words[1];
    if (kind == "touch")
    {
        static const char* const kPhases[] = {"begin", "move", "end", "cancel"};
        if (words.size() != 6)
        {
            why = "a touch needs: touch begin|move|end|cancel <finger> <x> <y>";
            return false;
        }
        int phase = -1;
        for (int i = 0; i < 4; ++i)
            if (words[2] == kPhases[i])
                phase = i;
        long finger = 0;
        if (phase < 0)
        {
            why = "unknown touch phase \"" + words[2] + "\"";
            return false;
        }
        if (!ParseInteger(words[3], 0, 1000000, finger))
        {
            why = "the finger \"" + words[3] + "\" is not a number from 0";
            return false;
        }
        if (!ParseFloat(words[4], event.x) || !ParseFloat(words[5], event.y))
        {
            why = "the position is not two numbers";
            return false;
        }
        // The order of kPhases must match the order of the touch kinds, which must be consecutive:
        // "end" is index 2 and gives kTouchBegin + 2.
        event.kind = ScriptedInputEvent::kTouchBegin + phase;
        event.finger = int(finger);
        return true;
    }
    if (kind == "key")
    {
        if (words.size() != 4 || (words[2] != "down" && words[2] != "up"))
        {
            why = "a key needs: key down|up <key>";
            return false;
        }
        if (!ParseKey(words[3], event.keyCode))
        {
            why = "unknown key \"" + words[3] + "\"";
            return false;
        }
        event.kind = words[2] == "down" ? ScriptedInputEvent::kKeyDown : ScriptedInputEvent::kKeyUp;
        return true;
    }
    if (kind == "accel")
    {
        if (words.size() != 5 || !ParseFloat(words[2], event.x) || !ParseFloat(words[3], event.y) ||
            !ParseFloat(words[4], event.z))
        {
            why = "an acceleration needs: accel <x> <y> <z>";
            return false;
        }
        event.kind = ScriptedInputEvent::kAcceleration;
        return true;
    }
    if (kind == "text")
    {
        // ParseText gets the whole line, since blanks inside the text count.
        if (!ParseText(line, event.text, why))
            return false;
        event.kind = ScriptedInputEvent::kText;
        return true;
    }
    if (kind == "pause" || kind == "resume")
    {
        if (words.size() != 2)
        {
            why = "a " + kind + " line has nothing after its kind";
            return false;
        }
        event.kind = kind == "pause" ? ScriptedInputEvent::kPause : ScriptedInputEvent::kResume;
        return true;
    }
    if (kind == "pad")
        return ParsePad(words, event, why);
    if (kind == "network")
    {
        if (words.size() != 3 || (words[2] != "off" && words[2] != "on"))
        {
            why = "a network line needs: network off|on";
            return false;
        }
        event.kind = ScriptedInputEvent::kNetwork;
        // finger carries the on/off state here, and the orientation code in the branch below;
        // ApplyFrame passes them on from there.
        event.finger = words[2] == "on" ? 1 : 0;
        return true;
    }
    if (kind == "orientation")
    {
        long orientation = 0;
        if (words.size() != 3 || !ParseInteger(words[2], 1, 4, orientation))
        {
            why = "an orientation needs: orientation 1|2|3|4";
            return false;
        }
        event.kind = ScriptedInputEvent::kOrientation;
        event.finger = int(orientation);
        return true;
    }
    why = "unknown event kind \"" + kind + "\"";
    return false;
}

// Null until InitializeScriptedInput is given a file name; afterwards it stays, even when the file
// could not be loaded.
std::unique_ptr<ScriptedInput> s_ProcessInput;

// Appends to the frame's input string instead of replacing it, so several text events in one frame
// add up. Newlines and backspaces are dropped: "ab\bc" adds "abc". Without an input manager the
// text is lost.
void AppendTypedText(const std::string& text)
{
    InputManager* input = GetInputManager();
    if (input == nullptr)
        return;
    std::string typed;
    for (char c : text)
        if (c != '\n' && c != '\b')
            typed += c;
    input->SetInputString(input->GetInputString() + typed);
}

// The handler pointers are never null: each starts with a default, and its setter turns null back
// into that default. ApplyFrame therefore calls them without a check.
ScriptedTextHandler s_TextHandler = &AppendTypedText;
ScriptedAccelerationHandler s_AccelerationHandler = &AddAcceleration;

void LogScriptedPause(bool paused)
{
    PrintConsole("scripted input: %s (no player to pause)\n", paused ? "pause" : "resume");
}

ScriptedPauseHandler s_PauseHandler = &LogScriptedPause;

void PlayPadEvent(const ScriptedInputEvent& event)
{
    std::string error;
    bool done = false;
    switch (event.kind)
    {
    case ScriptedInputEvent::kPadAttach:
        done = AttachVirtualGameController(error);
        break;
    case ScriptedInputEvent::kPadDetach:
        done = DetachVirtualGameController(error);
        break;
    case ScriptedInputEvent::kPadButton:
        done = SetVirtualGameControllerButton(event.keyCode, event.finger != 0, error);
        break;
    // Only the four pad kinds are sent here by ApplyFrame, so what remains is kPadAxis.
    default:
        done = SetVirtualGameControllerAxis(event.keyCode, event.x, error);
        break;
    }
    // A failed pad event is logged with its line number in the file and skipped; playback goes on
    // with the next event.
    if (!done)
    {
        LogMessageString("Scripted input line " + std::to_string(event.line) + " is skipped: " + error, 0, __FILE__,
                         __LINE__, kLogModeError, 0, 0);
        return;
    }
    // One change at a time through SDL, so that a press and a release in
    // one frame both arrive.
    PumpSdlGameControllerEvents();
}

ScriptedPadHandler s_PadHandler = &PlayPadEvent;

void LogScriptedOrientation(int orientation)
{
    PrintConsole("scripted input: orientation %d (no device to turn)\n", orientation);
}

ScriptedOrientationHandler s_OrientationHandler = &LogScriptedOrientation;

// The reachability setting before "network off", which "network on" puts
// back.
std::string s_ReachabilityBeforeOff;
bool s_NetworkOff = false;

void PlayNetworkEvent(bool on)
{
    // Only the first "off" saves the setting. A second one would save the "0" set here, and "on"
    // could no longer restore the real value. An "on" without an earlier "off" changes nothing.
    if (!on && !s_NetworkOff)
    {
        s_ReachabilityBeforeOff = GetReachabilitySetting();
        s_NetworkOff = true;
        SetReachabilitySetting("0");
    }
    else if (on && s_NetworkOff)
    {
        s_NetworkOff = false;
        SetReachabilitySetting(s_ReachabilityBeforeOff);
    }
    PrintConsole("scripted input: network %s\n", on ? "on" : "off");
}
} // namespace

void SetScriptedPadHandler(ScriptedPadHandler handler)
{
    s_PadHandler = handler != nullptr ? handler : &PlayPadEvent;
}

void SetScriptedOrientationHandler(ScriptedOrientationHandler handler)
{
    s_OrientationHandler = handler != nullptr ? handler : &LogScriptedOrientation;
}

void SetScriptedTextHandler(ScriptedTextHandler handler)
{
    s_TextHandler = handler != nullptr ? handler : &AppendTypedText;
}

void SetScriptedPauseHandler(ScriptedPauseHandler handler)
{
    s_PauseHandler = handler != nullptr ? handler : &LogScriptedPause;
}

void SetScriptedAccelerationHandler(ScriptedAccelerationHandler handler)
{
    s_AccelerationHandler = handler != nullptr ? handler : &AddAcceleration;
}

namespace
{
// size <width> <height>: two whole numbers of points.
bool ParseView(const std::vector<std::string>& words, ScriptedInputView& view, std::string& why)
{
    long width = 0, height = 0;
    // Both sizes start at 1 because ApplyFrame divides by them.
    if (words.size() != 3 || !ParseInteger(words[1], 1, 100000, width) || !ParseInteger(words[2], 1, 100000, height))
    {
        why = "a size needs: size <width> <height>, two numbers of points from 1";
        return false;
    }
    view.width = int(width);
    view.height = int(height);
    return true;
}
} // namespace

bool ParseScriptedInput(const std::string& text, std::vector<ScriptedInputEvent>& events, std::string& error,
                        ScriptedInputView* givenView)
{
    // All or nothing: a bad line empties events, fills error with the line number and leaves
    // givenView untouched. An empty text is valid and gives no events.
    events.clear();
    ScriptedInputView view;
    bool sized = false;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        // Blank lines and comments are counted too, so the numbers in messages match those of a
        // text editor.
        ++number;
        // Files with CRLF line ends leave a '\r' behind. Splitting into words would drop it, but a
        // text event would take it as a typed character.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream split(line);
        std::vector<std::string> words;
        for (std::string word; split >> word;)
            words.push_back(word);
        // A comment needs its own line: in "5 pause # now" the extra words make the pause line
        // fail.
        if (words.empty() || words[0][0] == '#')
            continue;
        ScriptedInputEvent event;
        std::string why;
        if (words[0] == "size")
        {
            // The branches that set why all end in the refusal below; only a first, valid size
            // line ahead of the events goes on to the next line.
            if (sized)
                why = "a second size line";
            else if (!events.empty())
                why = "the size line must come before the first event";
            else if (ParseView(words, view, why))
            {
                sized = true;
                continue;
            }
            error = "line " + std::to_string(number) + ": " + why;
            events.clear();
            return false;
        }
        if (!ParseLine(line, words, event, why))
        {
            error = "line " + std::to_string(number) + ": " + why;
            events.clear();
            return false;
        }
        event.line = number;
        events.push_back(event);
    }
    // Set on success even if the text had no size line; the view then has its default values.
    if (givenView != nullptr)
        *givenView = view;
    return true;
}

bool ScriptedInput::Load(const std::string& givenPath)
{
    // Cleared first, so that a failed load also stops an input that was loaded before. SetEvents
    // sets it again.
    m_Loaded = false;
    // Relative to the working folder, as a command line option is meant.
    std::string path = givenPath;
    char folder[4096];
    // If the working folder cannot be found, the path is tried as it was given.
    if (!path.empty() && path[0] != '/' && getcwd(folder, sizeof folder) != nullptr)
        path = std::string(folder) + "/" + path;
    std::string text;
    if (!ReadWholeFile(path, text, kTextFileReadLimit))
    {
        LogMessageString("Scripted input " + path + " cannot be read", 0, __FILE__, __LINE__, kLogModeError, 0, 0);
        return false;
    }
    std::vector<ScriptedInputEvent> events;
    std::string error;
    ScriptedInputView view;
    if (!ParseScriptedInput(text, events, error, &view))
    {
        LogMessageString("Scripted input " + path + " is refused, " + error, 0, __FILE__, __LINE__, kLogModeError, 0,
                         0);
        return false;
    }
    // The view is stored only after the whole file was accepted, so it belongs to the events just
    // set.
    SetEvents(std::move(events));
    m_FileView = view;
    return true;
}

void ScriptedInput::SetRunningView(int width, int height)
{
    // 0 stands for an unknown size; ApplyFrame then asks GetInputViewSize instead.
    m_RunningView.width = width > 0 ? width : 0;
    m_RunningView.height = height > 0 ? height : 0;
}

void ScriptedInput::SetEvents(std::vector<ScriptedInputEvent> events)
{
    // The sort must be stable: a press and a release in the same frame have to stay in file order.
    // Lines for frames 10 (down), 5 and 10 (up) play as 5, 10 (down), 10 (up).
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptedInputEvent& a, const ScriptedInputEvent& b) { return a.frame < b.frame; });
    m_Events = std::move(events);
    // Playback starts again from the first event.
    m_Next = 0;
    m_Loaded = true;
}

void ScriptedInput::ApplyFrame(int frame)
{
    // Frames the shell skipped get their events late rather than never.
    for (; m_Next < m_Events.size() && m_Events[m_Next].frame <= frame; ++m_Next)
    {
        // This refers into m_Events, so a handler called below must not replace the events of this
        // object.
        const ScriptedInputEvent& event = m_Events[m_Next];
        // Events of one frame keep their order through slightly rising times.
        const double time = event.frame * kSecondsPerFrame + double(m_Next) * 1e-6;
        Vector2f location(event.x, event.y);
        float viewWidth = float(m_RunningView.width), viewHeight = float(m_RunningView.height);
        // Positions are scaled only when the file gave a size and the size of the running view is
        // known; otherwise they pass unchanged. With a file size of 320 x 480 and a view of 640 x
        // 960, the point (100, 50) becomes (200, 100).
        if (m_FileView.width > 0 && (viewWidth > 0.0f || GetInputViewSize(viewWidth, viewHeight)))
        {
            location.x *= viewWidth / float(m_FileView.width);
            location.y *= viewHeight / float(m_FileView.height);
        }
        const uint64_t finger = uint64_t(event.finger);
        switch (event.kind)
        {
        case ScriptedInputEvent::kTouchBegin:
            m_Touches.Begin(finger, location, time, 1);
            break;
        case ScriptedInputEvent::kTouchMove:
            m_Touches.Move(finger, location, time);
            break;
        case ScriptedInputEvent::kTouchEnd:
            m_Touches.End(finger, location, time, kTouchEnded);
            break;
        case ScriptedInputEvent::kTouchCancel:
            m_Touches.End(finger, location, time, kTouchCanceled);
            break;
        case ScriptedInputEvent::kKeyDown:
        case ScriptedInputEvent::kKeyUp:
            // Without an input manager the key event is still used up and does not come back in a
            // later frame.
            if (InputManager* input = GetInputManager())
                input->SetKeyState(event.keyCode, event.kind == ScriptedInputEvent::kKeyDown);
            break;
        case ScriptedInputEvent::kAcceleration:
            s_AccelerationHandler(event.x, event.y, event.z, time);
            break;
        case ScriptedInputEvent::kText:
            s_TextHandler(event.text);
            break;
        case ScriptedInputEvent::kPause:
        case ScriptedInputEvent::kResume:
            s_PauseHandler(event.kind == ScriptedInputEvent::kPause);
            break;
        case ScriptedInputEvent::kPadAttach:
        case ScriptedInputEvent::kPadDetach:
        case ScriptedInputEvent::kPadButton:
        case ScriptedInputEvent::kPadAxis:
            s_PadHandler(event);
            break;
        case ScriptedInputEvent::kOrientation:
            s_OrientationHandler(event.finger);
            break;
        case ScriptedInputEvent::kNetwork:
            PlayNetworkEvent(event.finger != 0);
            break;
        }
    }
}

int ScriptedInput::GetLastFrame() const
{
    // The last event has the highest frame because SetEvents sorted them.
    return m_Events.empty() ? 0 : m_Events.back().frame;
}

bool InitializeScriptedInput(const std::string& file)
{
    // The first file name given decides for the whole process. Later calls ignore their argument
    // and repeat that result, and a file that failed is not tried again. An empty name creates
    // nothing, so a later call can still choose a file.
    if (s_ProcessInput != nullptr)
        return s_ProcessInput->IsLoaded();
    if (file.empty())
        return false;
    s_ProcessInput = std::make_unique<ScriptedInput>();
    return s_ProcessInput->Load(file);
}

// Display ticks that passed while the player was paused: they count as
// frames of the file, so a resume line is reached although no frame runs.
int s_PausedTicks = 0;
// The file frame applied last, from which paused ticks count on.
int s_LastFileFrame = 0;

void ApplyScriptedInputForFrame(int frame)
{
    if (s_ProcessInput == nullptr || !s_ProcessInput->IsLoaded())
        return;
    // The paused ticks are added so that file frames go on without a jump back: after frame 100
    // and 30 paused ticks, which play file frames 101 to 130, frame 101 plays file frame 131.
    s_LastFileFrame = frame + s_PausedTicks;
    s_ProcessInput->ApplyFrame(s_LastFileFrame);
}

void ApplyScriptedInputWhilePaused()
{
    if (s_ProcessInput == nullptr || !s_ProcessInput->IsLoaded())
        return;
    // Both counters must advance together: one moves the file on now, the other keeps later
    // running frames shifted by the same amount.
    ++s_PausedTicks;
    s_ProcessInput->ApplyFrame(++s_LastFileFrame);
}

bool IsScriptedInputActive()
{
    // Stays true after the last event has played; it tells that a file is loaded, not that events
    // remain.
    return s_ProcessInput != nullptr && s_ProcessInput->IsLoaded();
}
