// DovedArizez.Input, Time and Random: static calls on the input and time
// managers, the device source and the bindings' own random generator.
#include "Runtime/ExportGenerated/InputTimeRandomBindings.h"

#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/RandomHelpers.h"
#include "Runtime/Utilities/Xorshift128.h"

#include <cmath>
#include <cstring>
#include <ctime>

namespace
{

InputDeviceSource s_Device = {};

// Seeded from the calendar time when the program is loaded.
Xorshift128 s_Random(uint32_t(std::time(nullptr)));

// The input manager reports a bad key code through this; the binding
// raises it once the manager has returned.
void RecordInputException(const char* message)
{
    RecordDuzadException(message);
}

float NextUnit()
{
    return RandomUnitFloat(s_Random);
}

Vector3f Input_get_mousePosition_Binding()
{
    const Vector3f position = Input_get_mousePosition();
    return Vector3f(position.x, position.y, 0.0f);
}

ScriptingBool Input_GetMouseButton_Binding(int button)
{
    return FromBool(Input_GetMouseButton(button));
}

ScriptingBool Input_GetMouseButtonDown_Binding(int button)
{
    return FromBool(Input_GetMouseButtonDown(button));
}

ScriptingBool Input_GetMouseButtonUp_Binding(int button)
{
    return FromBool(Input_GetMouseButtonUp(button));
}

ScriptingBool Input_GetKeyInt_Binding(int code)
{
    const bool held = Input_GetKeyInt(code);
    RaisePendingManagedException();
    return FromBool(held);
}

ScriptingBool Input_GetButton_Binding(MonoString* name)
{
    bool held;
    {
        const std::string axis = ScriptingStringToCpp(name);
        held = Input_GetButton(axis);
    }
    return FromBool(held);
}

MonoString* Input_get_inputString_Binding()
{
    return ScriptingStringNew(Input_get_inputString().c_str());
}

MonoString* Input_get_compositionString_Binding()
{
    return ScriptingStringNew(Input_get_compositionString().c_str());
}

Vector2f s_CompositionCursorPos;

void Input_INTERNAL_set_compositionCursorPos(const Vector2f* position)
{
    s_CompositionCursorPos = *position;
}

int Input_get_touchCount()
{
    return s_Device.touchCount != nullptr ? s_Device.touchCount() : 0;
}

ScriptingTouch Input_GetTouch(int index)
{
    ScriptingTouch touch = {};
    if (index < 0 || index >= Input_get_touchCount())
        RaiseDuzadException("Index out of bounds.");
    if (s_Device.getTouch == nullptr || !s_Device.getTouch(index, touch))
        RaiseDuzadException("Internal error.");
    return touch;
}

Vector3f Input_get_acceleration()
{
    return s_Device.acceleration != nullptr ? s_Device.acceleration() : Vector3f(0.0f, 0.0f, 0.0f);
}

int Input_get_deviceOrientation()
{
    return s_Device.deviceOrientation != nullptr ? s_Device.deviceOrientation() : 0;
}

float TimeBinding_get_time()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? float(time->GetCurTime()) : 0.0f;
}

float TimeBinding_get_deltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

float TimeBinding_get_smoothDeltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetSmoothDeltaTime() : 0.0f;
}

float TimeBinding_get_fixedDeltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
}

int TimeBinding_get_frameCount()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

float TimeBinding_get_realtimeSinceStartup()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? float(time->GetRealtimeSinceStartup()) : 0.0f;
}

void Random_set_seed(int seed)
{
    s_Random.SetSeed(uint32_t(seed));
}

float Random_get_value()
{
    return NextUnit();
}

float Random_Range(float min, float max)
{
    const float u = NextUnit();
    return min * u + max * (1.0f - u);
}

int Random_RandomRangeInt(int min, int max)
{
    return RangedRandomInt(s_Random, min, max);
}

Vector2f Random_GetRandomUnitCircle()
{
    return RandomInsideUnitCircle(s_Random);
}

} // namespace

void SetInputDeviceSource(const InputDeviceSource& source)
{
    s_Device = source;
}

void GetScriptingRandomState(uint32_t out[4])
{
    out[0] = s_Random.x;
    out[1] = s_Random.y;
    out[2] = s_Random.z;
    out[3] = s_Random.w;
}

void SetScriptingRandomSeed(uint32_t seed)
{
    s_Random.SetSeed(seed);
}

void AppendInputTimeRandomBindings(std::vector<InternalCallBinding>& out)
{
    SetInputExceptionRaiser(&RecordInputException);
    out.push_back(Bind("Input", "get_mousePosition", &Input_get_mousePosition_Binding));
    out.push_back(Bind("Input", "GetMouseButton", &Input_GetMouseButton_Binding));
    out.push_back(Bind("Input", "GetMouseButtonDown", &Input_GetMouseButtonDown_Binding));
    out.push_back(Bind("Input", "GetMouseButtonUp", &Input_GetMouseButtonUp_Binding));
    out.push_back(Bind("Input", "GetKeyInt", &Input_GetKeyInt_Binding));
    out.push_back(Bind("Input", "GetButton", &Input_GetButton_Binding));
    out.push_back(Bind("Input", "get_inputString", &Input_get_inputString_Binding));
    out.push_back(Bind("Input", "get_compositionString", &Input_get_compositionString_Binding));
    out.push_back(Bind("Input", "INTERNAL_set_compositionCursorPos", &Input_INTERNAL_set_compositionCursorPos));
    out.push_back(Bind("Input", "get_touchCount", &Input_get_touchCount));
    out.push_back(Bind("Input", "GetTouch", &Input_GetTouch));
    out.push_back(Bind("Input", "get_acceleration", &Input_get_acceleration));
    out.push_back(Bind("Input", "get_deviceOrientation", &Input_get_deviceOrientation));
    out.push_back(Bind("Time", "get_time", &TimeBinding_get_time));
    out.push_back(Bind("Time", "get_deltaTime", &TimeBinding_get_deltaTime));
    out.push_back(Bind("Time", "get_smoothDeltaTime", &TimeBinding_get_smoothDeltaTime));
    out.push_back(Bind("Time", "get_fixedDeltaTime", &TimeBinding_get_fixedDeltaTime));
    out.push_back(Bind("Time", "get_frameCount", &TimeBinding_get_frameCount));
    out.push_back(Bind("Time", "get_realtimeSinceStartup", &TimeBinding_get_realtimeSinceStartup));
    out.push_back(Bind("Random", "set_seed", &Random_set_seed));
    out.push_back(Bind("Random", "get_value", &Random_get_value));
    out.push_back(Bind("Random", "Range", &Random_Range));
    out.push_back(Bind("Random", "RandomRangeInt", &Random_RandomRangeInt));
    out.push_back(Bind("Random", "GetRandomUnitCircle", &Random_GetRandomUnitCircle));
}
