#include "Runtime/Input/InputManager.h"

#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <map>

namespace
{
// Both directions of the key-name table, built once and kept until exit.
struct KeyNameTable
{
    std::map<int, std::string> names;
    std::map<std::string, int> codes;

    void Add(int code, const std::string& name)
    {
        names[code] = name;
        codes[name] = code;
    }

    KeyNameTable()
    {
        Add(8, "backspace");
        Add(9, "tab");
        Add(12, "clear");
        Add(13, "return");
        Add(19, "pause");
        Add(27, "escape");
        Add(32, "space");
        Add(127, "delete");

        // Printable ASCII keys are named by their (lower-case) character.
        for (int c = 33; c <= 122; ++c)
        {
            if (c == 37 || (c >= 65 && c <= 90))
                continue;
            Add(c, std::string(1, char(c)));
        }

        char text[32];
        for (int n = 0; n <= 95; ++n)
        {
            std::snprintf(text, sizeof text, "world %d", n);
            Add(160 + n, text);
        }
        for (int n = 0; n <= 9; ++n)
        {
            std::snprintf(text, sizeof text, "[%d]", n);
            Add(256 + n, text);
        }
        Add(266, "[.]");
        Add(267, "[/]");
        Add(268, "[*]");
        Add(269, "[-]");
        Add(270, "[+]");
        Add(271, "enter");
        Add(272, "equals");

        Add(273, "up");
        Add(274, "down");
        Add(275, "right");
        Add(276, "left");
        Add(277, "insert");
        Add(278, "home");
        Add(279, "end");
        Add(280, "page up");
        Add(281, "page down");
        for (int n = 1; n <= 15; ++n)
        {
            std::snprintf(text, sizeof text, "f%d", n);
            Add(281 + n, text);
        }

        static const char* const kModifiers[] = {
            "numlock",   "caps lock",   "scroll lock", "right shift", "left shift",   "right ctrl",
            "left ctrl", "right alt",   "left alt",    "right cmd",   "left cmd",     "left super",
            "right super", "alt gr",    "compose",     "help",        "print screen", "sys req",
            "break",     "menu",        "power",       "euro",        "undo"};
        for (int i = 0; i < int(sizeof kModifiers / sizeof kModifiers[0]); ++i)
            Add(300 + i, kModifiers[i]);

        for (int n = 0; n <= 6; ++n)
        {
            std::snprintf(text, sizeof text, "mouse %d", n);
            Add(kMouseButton0 + n, text);
        }
        for (int b = 0; b < 20; ++b)
        {
            std::snprintf(text, sizeof text, "joystick button %d", b);
            Add(330 + b, text);
        }
        for (int j = 1; j <= 11; ++j)
        {
            for (int b = 0; b < 20; ++b)
            {
                std::snprintf(text, sizeof text, "joystick %d button %d", j, b);
                Add(330 + 20 * j + b, text);
            }
        }
    }
};

const KeyNameTable& GetKeyNameTable()
{
    // Leaked on purpose: names are looked up until the very end of the process.
    static const KeyNameTable* table = new KeyNameTable();
    return *table;
}

void LogInputException(const char* message)
{
    ErrorString(message);
}

ScriptingExceptionRaiser s_RaiseException = LogInputException;

// Bit tests that stay inside the set even when it could not be sized.
bool TestBit(const DynamicBitSet& set, int code)
{
    return code >= 0 && size_t(code) < set.Size() && set.Test(size_t(code));
}

// Clears in place: the sets are cleared every frame and must not reallocate.
void ClearBits(DynamicBitSet& set)
{
    for (size_t i = 0; i < set.Size(); ++i)
        set.Clear(i);
}

InputAxis MakeAxis(const char* name, int type, const char* positive, const char* negative, const char* altPositive,
                   const char* altNegative, int axis, float gravity, float dead, float sensitivity, bool snap,
                   bool invert)
{
    InputAxis result(name);
    result.type = type;
    result.positiveButton = positive != nullptr ? StringToKey(positive) : 0;
    result.negativeButton = negative != nullptr ? StringToKey(negative) : 0;
    result.altPositiveButton = altPositive != nullptr ? StringToKey(altPositive) : 0;
    result.altNegativeButton = altNegative != nullptr ? StringToKey(altNegative) : 0;
    result.axis = axis;
    result.gravity = gravity;
    result.dead = dead;
    result.sensitivity = sensitivity;
    result.snap = snap;
    result.invert = invert;
    return result;
}
} // namespace

std::string KeyToString(int code)
{
    const KeyNameTable& table = GetKeyNameTable();
    auto found = table.names.find(code);
    return found != table.names.end() ? found->second : std::string();
}

int StringToKey(const std::string& name)
{
    const KeyNameTable& table = GetKeyNameTable();
    auto found = table.codes.find(name);
    return found != table.codes.end() ? found->second : 0;
}

InputAxis::InputAxis()
    : positiveButton(0), negativeButton(0), altPositiveButton(0), altNegativeButton(0), joyNum(0), type(kAxisButton),
      axis(0), gravity(0.0f), dead(0.001f), sensitivity(0.1f), snap(false), invert(false)
{
}

InputAxis::InputAxis(const std::string& name) : InputAxis()
{
    m_Name = name;
}

IMPLEMENT_OBJECT_SERIALIZE(InputManager)

InputManager::InputManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_CurrentKeyState(kKeyCodeCount), m_KeyDownThisFrame(kKeyCodeCount),
      m_KeyUpThisFrame(kKeyCodeCount), m_TextFieldInput(false), m_ShouldQuit(false)
{
    GetKeyNameTable();
    MakeDefaultAxes();
}

void InputManager::RegisterClass()
{
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "InputManager", sizeof(InputManager),
                          ProduceObject<InputManager>, false);
}

void InputManager::Reset()
{
    GlobalGameManager::Reset();
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultAxes();
}

void InputManager::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    ResetInputs();
}

bool InputManager::GetKey(int code) const
{
    return TestBit(m_CurrentKeyState, code) || TestBit(m_KeyDownThisFrame, code);
}

bool InputManager::GetKeyDown(int code) const
{
    return TestBit(m_KeyDownThisFrame, code);
}

bool InputManager::GetKeyUp(int code) const
{
    return TestBit(m_KeyUpThisFrame, code);
}

void InputManager::SetKeyState(int code, bool pressed)
{
    if (!IsValidCode(code) || m_CurrentKeyState.Size() != kKeyCodeCount || m_KeyDownThisFrame.Size() != kKeyCodeCount ||
        m_KeyUpThisFrame.Size() != kKeyCodeCount)
        return;
    const size_t bit = size_t(code);
    const bool held = m_CurrentKeyState.Test(bit);
    if (pressed && !held)
        m_KeyDownThisFrame.Set(bit);
    if (!pressed && held)
        m_KeyUpThisFrame.Set(bit);
    m_CurrentKeyState[bit] = pressed;
}

bool InputManager::GetButton(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name != name)
            continue;
        if (GetKey(axis.positiveButton) || GetKey(axis.negativeButton) || GetKey(axis.altPositiveButton) ||
            GetKey(axis.altNegativeButton))
            return true;
    }
    return false;
}

void InputManager::EndFrame()
{
    ClearBits(m_KeyDownThisFrame);
    ClearBits(m_KeyUpThisFrame);
    m_MouseDelta = Vector3f(0.0f, 0.0f, 0.0f);
    m_InputString.clear();
}

void InputManager::ResetInputs()
{
    ClearBits(m_CurrentKeyState);
    ClearBits(m_KeyDownThisFrame);
    ClearBits(m_KeyUpThisFrame);
    m_MouseDelta = Vector3f(0.0f, 0.0f, 0.0f);
}

void InputManager::MakeDefaultAxes()
{
    const bool no = false;
    m_Axes.push_back(MakeAxis("Horizontal", kAxisButton, "right", "left", "d", "a", 0, 3, 0.001f, 3, true, no));
    m_Axes.push_back(MakeAxis("Vertical", kAxisButton, "up", "down", "w", "s", 0, 3, 0.001f, 3, true, no));
    m_Axes.push_back(MakeAxis("Fire1", kAxisButton, "left ctrl", nullptr, "mouse 0", nullptr, 0, 1000, 0.001f, 1000, no, no));
    m_Axes.push_back(MakeAxis("Fire2", kAxisButton, "left alt", nullptr, "mouse 1", nullptr, 0, 1000, 0.001f, 1000, no, no));
    m_Axes.push_back(MakeAxis("Fire3", kAxisButton, "left cmd", nullptr, "mouse 2", nullptr, 0, 1000, 0.001f, 1000, no, no));
    m_Axes.push_back(MakeAxis("Jump", kAxisButton, "space", nullptr, nullptr, nullptr, 0, 1000, 0.001f, 1000, no, no));
    m_Axes.push_back(MakeAxis("Mouse X", kAxisMouseMovement, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0.1f, no, no));
    m_Axes.push_back(MakeAxis("Mouse Y", kAxisMouseMovement, nullptr, nullptr, nullptr, nullptr, 1, 0, 0, 0.1f, no, no));
    m_Axes.push_back(MakeAxis("Mouse ScrollWheel", kAxisMouseMovement, nullptr, nullptr, nullptr, nullptr, 2, 0, 0, 0.1f, no, no));
    m_Axes.push_back(MakeAxis("Window Shake X", kAxisWindowMovement, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0.1f, no, no));
    m_Axes.push_back(MakeAxis("Window Shake Y", kAxisWindowMovement, nullptr, nullptr, nullptr, nullptr, 1, 0, 0, 0.1f, no, no));
    m_Axes.push_back(MakeAxis("Horizontal", kAxisJoystick, nullptr, nullptr, nullptr, nullptr, 0, 0, 0.19f, 1, no, no));
    m_Axes.push_back(MakeAxis("Vertical", kAxisJoystick, nullptr, nullptr, nullptr, nullptr, 1, 0, 0.19f, 1, no, true));
    m_Axes.push_back(MakeAxis("Fire1", kAxisButton, "joystick button 0", nullptr, nullptr, nullptr, 0, 1000, 0.001f, 1000, no, no));
    m_Axes.push_back(MakeAxis("Fire2", kAxisButton, "joystick button 1", nullptr, nullptr, nullptr, 0, 1000, 0.001f, 1000, no, no));
    m_Axes.push_back(MakeAxis("Fire3", kAxisButton, "joystick button 2", nullptr, nullptr, nullptr, 0, 1000, 0.001f, 1000, no, no));
    m_Axes.push_back(MakeAxis("Jump", kAxisButton, "joystick button 3", nullptr, nullptr, nullptr, 0, 1000, 0.001f, 1000, no, no));
}

InputManager* GetInputManager()
{
    return static_cast<InputManager*>(GetManagerByIndex(kInputManager));
}

void SetInputExceptionRaiser(ScriptingExceptionRaiser raiser)
{
    s_RaiseException = raiser != nullptr ? raiser : LogInputException;
}

bool Input_GetKeyInt(int code)
{
    if (code == 0)
        return false;
    if (code < 0 || code >= kKeyCodeCount)
    {
        s_RaiseException("Invalid KeyCode enum.");
        return false;
    }
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetKey(code);
}

// Buttons whose code would fall outside the key table answer false.
bool Input_GetMouseButton(int button)
{
    const InputManager* input = GetInputManager();
    return input != nullptr && button >= -kMouseButton0 && button < kKeyCodeCount - kMouseButton0 &&
           input->GetKey(kMouseButton0 + button);
}

bool Input_GetMouseButtonDown(int button)
{
    const InputManager* input = GetInputManager();
    return input != nullptr && button >= -kMouseButton0 && button < kKeyCodeCount - kMouseButton0 &&
           input->GetKeyDown(kMouseButton0 + button);
}

bool Input_GetMouseButtonUp(int button)
{
    const InputManager* input = GetInputManager();
    return input != nullptr && button >= -kMouseButton0 && button < kKeyCodeCount - kMouseButton0 &&
           input->GetKeyUp(kMouseButton0 + button);
}

bool Input_GetButton(const std::string& name)
{
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetButton(name);
}

Vector3f Input_get_mousePosition()
{
    const InputManager* input = GetInputManager();
    if (input == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(input->GetMousePosition().x, input->GetMousePosition().y, 0.0f);
}

std::string Input_get_inputString()
{
    const InputManager* input = GetInputManager();
    return input != nullptr ? input->GetInputString() : std::string();
}

std::string Input_get_compositionString()
{
    const InputManager* input = GetInputManager();
    return input != nullptr ? input->GetCompositionString() : std::string();
}

void GUIUtility_set_textFieldInput(bool active)
{
    if (InputManager* input = GetInputManager())
        input->SetTextFieldInput(active);
}
