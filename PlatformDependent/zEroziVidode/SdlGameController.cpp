/*
 * Turns the state of connected game controllers into a bit set of arcade inputs and reports
 * changes in it to the input manager as key presses and releases. SDL's events update a cached
 * copy of each opened controller's buttons and axes; after an event the copies are combined and
 * compared with what was last published. One process-wide state holds the open controllers, the
 * published bits and an optional virtual joystick. Starting must come before pumping events or
 * attaching the virtual device. Changes to that device take the same path as real ones, so they
 * reach the keys only once SDL's events are pumped.
 */
#include "PlatformDependent/zEroziVidode/SdlGameController.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/Log.h"

#include <SDL.h>

#include <cmath>
#include <map>

// The cached axis arrays are indexed directly with SDL's axis numbers, so a differing count would
// leave axes out or read past the end.
static_assert(kGameControllerAxes == SDL_CONTROLLER_AXIS_MAX, "the axes are SDL's");

namespace
{
// Past this share of the stick's travel a push counts.
const float kStickDeadZone = 1.0f / 3.0f;
// A direction is held when the push lies within 67.5 degrees of it: the
// circle falls into eight sectors of 45 degrees, four of them diagonals.
const float kSectorCosine = 0.38268343f; // cos(67.5 degrees)
// Past half of a trigger's travel it counts as pressed.
const int kTriggerThreshold = 16384;

// Pairs an SDL button with the number of an arcade input. The number is a bit position, not a
// mask: input 4 becomes 1 << 4, or 16.
struct ButtonRow
{
    SDL_GameControllerButton button;
    int input;
};

// Buttons without a row here are still cached but produce no input.
const ButtonRow kButtonRows[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, 0},       {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 2},     {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 3},
    {SDL_CONTROLLER_BUTTON_A, 4},             {SDL_CONTROLLER_BUTTON_B, 5},
    {SDL_CONTROLLER_BUTTON_X, 6},             {SDL_CONTROLLER_BUTTON_Y, 7},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 8},  {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 9},
    {SDL_CONTROLLER_BUTTON_BACK, 10},         {SDL_CONTROLLER_BUTTON_START, 11},
};

// Scales by a different divisor on each side because the 16-bit range is uneven: -32768 gives
// exactly -1 and 32767 exactly 1.
float AxisShare(int16_t value)
{
    return value < 0 ? float(value) / 32768.0f : float(value) / 32767.0f;
}

// The last known state of one opened controller; bit b of buttons stands for SDL's button b. The
// handle is owned here and is closed by Close or when the controllers are stopped.
struct OpenController
{
    SDL_GameController* controller = nullptr;
    uint32_t buttons = 0;
    int16_t axes[kGameControllerAxes] = {};
};

struct ControllerState
{
    bool started = false;
    // Keyed by instance ID, which stays with a device while it is connected, whereas device
    // indices shift.
    std::map<SDL_JoystickID, OpenController> open;
    int published = 0; // the inputs the input manager was last told
    // A handle of its own, opened apart from the one the virtual device gets in the open map, so
    // each has to be closed separately.
    SDL_Joystick* virtualJoystick = nullptr;
    SDL_JoystickID virtualId = -1;
};

ControllerState& State()
{
    static ControllerState state;
    return state;
}

// Merges the controllers with OR: if two hold the same input and one lets go, the input stays
// held.
int HeldInputs()
{
    int inputs = 0;
    for (const auto& entry : State().open)
        inputs |= ArcadeInputsOfGameController(entry.second.buttons, entry.second.axes);
    return inputs;
}

// Tells the input manager about every input that changed since it was last
// told; without a manager yet, the change waits for the next one.
void Publish()
{
    ControllerState& state = State();
    InputManager* input = GetInputManager();
    if (input == nullptr)
        return;
    // Only differing bits are sent: with published 0b0001 and held 0b0011, just the second key
    // goes down. Returning above without a manager leaves published untouched, which is what keeps
    // the difference for later.
    const int held = HeldInputs();
    for (int i = 0; i < kArcadeControllerInputs; ++i)
    {
        const int bit = 1 << i;
        if ((held & bit) != (state.published & bit))
            input->SetKeyState(kArcadeControllerFirstKey + i, (held & bit) != 0);
    }
    state.published = held;
}

// Takes a device index, not an instance ID, and ignores a device that is already open, so a
// repeated added event cannot open a second handle.
void Open(int deviceIndex)
{
    ControllerState& state = State();
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || state.open.count(id) != 0)
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr)
    {
        WarningString((std::string("A game controller cannot be opened: ") + SDL_GetError()).c_str());
        return;
    }
    OpenController& entry = state.open[id];
    entry.controller = controller;
    // Starts from the controller's present state, since a button already held on connecting may
    // send no further event. The limit of 32 keeps the shift within the mask.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; ++b)
        if (SDL_GameControllerGetButton(controller, SDL_GameControllerButton(b)) != 0)
            entry.buttons |= 1u << b;
    for (int a = 0; a < kGameControllerAxes; ++a)
        entry.axes[a] = SDL_GameControllerGetAxis(controller, SDL_GameControllerAxis(a));
    const char* name = SDL_GameControllerName(controller);
    PrintConsole("Game controller connected: %s\n", name != nullptr ? name : "(no name)");
}

// Erasing the entry also drops whatever that controller held; the Publish that follows in the
// event handler then releases its keys.
void Close(SDL_JoystickID id)
{
    ControllerState& state = State();
    auto found = state.open.find(id);
    if (found == state.open.end())
        return;
    SDL_GameControllerClose(found->second.controller);
    state.open.erase(found);
    PrintConsole("Game controller disconnected\n");
}

// The virtual device's current index (indices shift as devices come and go).
int VirtualDeviceIndex()
{
    const ControllerState& state = State();
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == state.virtualId)
            return i;
    return -1;
}

bool NeedVirtual(std::string& error)
{
    if (State().virtualJoystick == nullptr)
    {
        error = "no virtual game controller is attached";
        return false;
    }
    return true;
}
} // namespace

// Works on the passed state alone. A stick pushed fully right and 20 degrees up gives only right,
// as sin 20 is 0.34 and below 0.38; at 30 degrees, 0.5 passes and up is held as well.
int ArcadeInputsOfGameController(uint32_t buttons, const int16_t axes[kGameControllerAxes])
{
    int inputs = 0;
    for (const ButtonRow& row : kButtonRows)
        if ((buttons & (1u << row.button)) != 0)
            inputs |= 1 << row.input;
    const float x = AxisShare(axes[SDL_CONTROLLER_AXIS_LEFTX]);
    const float y = AxisShare(axes[SDL_CONTROLLER_AXIS_LEFTY]); // down is positive
    const float push = std::sqrt(x * x + y * y);
    // The length of the push is tested, not each axis: 0.3 on both gives about 0.42 and counts,
    // though neither axis alone would.
    if (push > kStickDeadZone)
    {
        const float least = kSectorCosine * push;
        if (-y > least)
            inputs |= 1 << 0;
        if (x > least)
            inputs |= 1 << 1;
        if (y > least)
            inputs |= 1 << 2;
        if (-x > least)
            inputs |= 1 << 3;
    }
    // The triggers set the same bits as the shoulder buttons, so either one holds the input.
    if (axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] >= kTriggerThreshold)
        inputs |= 1 << 8;
    if (axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] >= kTriggerThreshold)
        inputs |= 1 << 9;
    return inputs;
}

bool StartSdlGameControllers()
{
    ControllerState& state = State();
    if (state.started)
        return true;
    // SDL's events would otherwise catch the process's interrupt and
    // termination signals and turn them into a quit event that nobody reads
    // without a window.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    {
        WarningString((std::string("SDL could not start its game controllers: ") + SDL_GetError()).c_str());
        return false;
    }
    // Set only after success, so a failed start can be tried again and the subsystem is quit once
    // for one successful start.
    state.started = true;
    return true;
}

void StopSdlGameControllers()
{
    ControllerState& state = State();
    if (!state.started)
        return;
    for (auto& entry : state.open)
        SDL_GameControllerClose(entry.second.controller);
    state.open.clear();
    // With the map empty the held set is 0, so this releases the keys still down.
    Publish();
    if (state.virtualJoystick != nullptr)
    {
        // The index is looked up while virtualId is still set, because detaching takes an index
        // and the search needs the ID.
        const int index = VirtualDeviceIndex();
        SDL_JoystickClose(state.virtualJoystick);
        if (index >= 0)
            SDL_JoystickDetachVirtual(index);
        state.virtualJoystick = nullptr;
        state.virtualId = -1;
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    state.started = false;
}

bool AreSdlGameControllersStarted()
{
    return State().started;
}

// Returns true for the whole joystick and controller range, even for events it ignores, and false
// for others so the caller can handle them.
bool HandleSdlGameControllerEvent(const SDL_Event& event)
{
    if (event.type < SDL_JOYAXISMOTION || event.type >= SDL_FINGERDOWN)
        return false;
    ControllerState& state = State();
    switch (event.type)
    {
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device SDL puts a device index in which; for a removed one it is the
        // instance ID.
        Open(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        Close(event.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    {
        auto found = state.open.find(event.cbutton.which);
        // Events of controllers that are not open are ignored, and a button number of 32 or more
        // would overrun the shift.
        if (found == state.open.end() || event.cbutton.button >= 32)
            break;
        const uint32_t bit = 1u << event.cbutton.button;
        if (event.type == SDL_CONTROLLERBUTTONDOWN)
            found->second.buttons |= bit;
        else
            found->second.buttons &= ~bit;
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
    {
        auto found = state.open.find(event.caxis.which);
        if (found != state.open.end() && event.caxis.axis < kGameControllerAxes)
            found->second.axes[event.caxis.axis] = event.caxis.value;
        break;
    }
    default:
        break; // the joysticks' own events: the controllers' carry the same
    }
    Publish();
    return true;
}

void PumpSdlGameControllerEvents()
{
    if (!State().started)
        return;
    SDL_PumpEvents();
    SDL_Event events[32];
    int count = 0;
    // Takes the events in batches until none is left: 70 waiting events come as 32, 32 and 6.
    // Other kinds stay in the queue.
    while ((count = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_FINGERDOWN - 1)) > 0)
        for (int i = 0; i < count; ++i)
            HandleSdlGameControllerEvent(events[i]);
    // Without the video subsystem the remaining events are discarded, so they do not pile up in
    // the queue.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Computed from the cached state, so it can differ from what was published while there is no input
// manager.
int GetSdlGameControllerInputs()
{
    return HeldInputs();
}

// Does not enter the device in the open map; that happens when SDL's added event is handled.
bool AttachVirtualGameController(std::string& error)
{
    ControllerState& state = State();
    if (!state.started)
    {
        error = "SDL's game controllers are not started";
        return false;
    }
    if (state.virtualJoystick != nullptr)
    {
        error = "a virtual game controller is attached already";
        return false;
    }
    // SDL drops a controller's changes while a window of the program exists
    // without the keyboard's focus; a scripted controller plays regardless.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Scripted game controller";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (joystick == nullptr)
    {
        // The message is copied before the cleanup below, which could replace SDL's error text.
        error = std::string("SDL refused the virtual game controller: ") + SDL_GetError();
        if (index >= 0)
            SDL_JoystickDetachVirtual(index);
        return false;
    }
    // The triggers' raw axes rest at their lowest value: released.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    state.virtualJoystick = joystick;
    state.virtualId = SDL_JoystickInstanceID(joystick);
    return true;
}

// The virtual device is forgotten even when SDL fails to detach it. Its keys are released later,
// when the removed event is handled.
bool DetachVirtualGameController(std::string& error)
{
    ControllerState& state = State();
    if (!NeedVirtual(error))
        return false;
    const int index = VirtualDeviceIndex();
    SDL_JoystickClose(state.virtualJoystick);
    state.virtualJoystick = nullptr;
    state.virtualId = -1;
    if (index < 0 || SDL_JoystickDetachVirtual(index) != 0)
    {
        error = std::string("SDL could not detach the virtual game controller: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool SetVirtualGameControllerButton(int button, bool down, std::string& error)
{
    if (!NeedVirtual(error))
        return false;
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX)
    {
        error = "no game-controller button " + std::to_string(button);
        return false;
    }
    SDL_JoystickSetVirtualButton(State().virtualJoystick, button, down ? SDL_PRESSED : SDL_RELEASED);
    return true;
}

bool SetVirtualGameControllerAxis(int axis, float value, std::string& error)
{
    if (!NeedVirtual(error))
        return false;
    if (axis < 0 || axis >= kGameControllerAxes)
    {
        error = "no game-controller axis " + std::to_string(axis);
        return false;
    }
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(value >= -1.0f && value <= 1.0f))
    {
        error = "an axis value goes from -1 to 1";
        return false;
    }
    // A trigger's controller value follows its raw axis over the whole range
    // (raw lowest is 0, raw highest full): value v of 0 to 1 is raw 2v - 1.
    const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // For a trigger, 0 becomes -1 and then -32768, 0.25 becomes -0.5 and then -16384, and 1
    // becomes 32767. Negative trigger values count as 0, released.
    float raw = trigger ? 2.0f * (value < 0.0f ? 0.0f : value) - 1.0f : value;
    const long scaled = std::lround(raw < 0.0f ? raw * 32768.0f : raw * 32767.0f);
    SDL_JoystickSetVirtualAxis(State().virtualJoystick, axis, int16_t(scaled < -32768 ? -32768 : scaled));
    return true;
}

// An unknown name gives -1, which SetVirtualGameControllerButton refuses as out of range.
int GameControllerButtonFromName(const std::string& name)
{
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    return button == SDL_CONTROLLER_BUTTON_INVALID ? -1 : int(button);
}

int GameControllerAxisFromName(const std::string& name)
{
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    return axis == SDL_CONTROLLER_AXIS_INVALID ? -1 : int(axis);
}
