// The engine's per-frame key and pointer state, the named input axes of the
// project settings and the key-name table through which the axes name their
// buttons.
//
// Key codes are 0 to 569; mouse button n is code 323 + n. The device layer
// records transitions with SetKeyState and the pointer state before the
// player loop runs; the loop calls EndFrame at the end of every frame, which
// forgets this frame's presses and releases but keeps the held keys.
//
// Global manager, ClassID 13, manager-table slot 1. Main thread only.
#pragma once

#include "Runtime/BaseClasses/DynamicBitSet.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector3.h"

#include <string>
#include <vector>

enum
{
    kKeyCodeCount = 570,
    kMouseButton0 = 323,
};

enum InputAxisType
{
    kAxisButton = 0,
    kAxisMouseMovement = 1,
    kAxisJoystick = 2,
    kAxisWindowMovement = 3,
};

// The name of a key code, empty for codes without one.
std::string KeyToString(int code);
// The code of a key name (exact, case-sensitive); 0 for unknown names.
int StringToKey(const std::string& name);

// One named axis of the project settings. Buttons are key codes (0 = none),
// stored in files as key names.
struct InputAxis
{
    InputAxis();
    explicit InputAxis(const std::string& name);

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::string m_Name;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int positiveButton;
    int negativeButton;
    int altPositiveButton;
    int altNegativeButton;
    int joyNum;
    int type;
    int axis;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;

private:
    template <class TransferFunction>
    static void TransferButton(TransferFunction& transfer, int& code, const char* name, uint32_t metaFlags);
};

template <class TransferFunction>
void InputAxis::TransferButton(TransferFunction& transfer, int& code, const char* name, uint32_t metaFlags)
{
    std::string keyName;
    if (transfer.IsWriting())
        keyName = KeyToString(code);
    transfer.Transfer(keyName, name, metaFlags);
    if (transfer.IsReading())
        code = StringToKey(keyName);
}

template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferButton(transfer, negativeButton, "negativeButton", 2048);
    TransferButton(transfer, positiveButton, "positiveButton", 2048);
    TransferButton(transfer, altNegativeButton, "altNegativeButton", 0);
    TransferButton(transfer, altPositiveButton, "altPositiveButton", 0);
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", 2048);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", 2048);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

class InputManager : public GlobalGameManager
{
public:
    enum { kClassID = 13 };

    InputManager(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static const char* GetTypeString() { return "InputManager"; }

    // Empties the axes and the composition text and fills in the default axes.
    void Reset() override;
    // After loading: forget every key state.
    void CheckConsistency() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The manager bases transfer nothing.
        transfer.Transfer(m_Axes, "m_Axes", 2048);
    }
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    // Held, or pressed this frame.
    bool GetKey(int code) const;
    bool GetKeyDown(int code) const;
    bool GetKeyUp(int code) const;
    // Records a key transition; codes outside 0..569 are ignored.
    void SetKeyState(int code, bool pressed);
    // True when any button of any axis named name is held or pressed.
    bool GetButton(const std::string& name) const;

    // End of every frame: presses, releases, pointer and scroll deltas and
    // the typed text are forgotten; held keys and the pointer position stay.
    void EndFrame();
    // Forgets every key state and the deltas; the pointer position stays.
    void ResetInputs();
    // Appends the 17 default axes.
    void MakeDefaultAxes();

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }

    const Vector3f& GetMousePosition() const { return m_MousePos; }
    void SetMousePosition(const Vector3f& position) { m_MousePos = position; }
    // The pointer delta (x, y) and the scroll delta (z).
    const Vector3f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector3f& delta) { m_MouseDelta = delta; }

    const std::string& GetInputString() const { return m_InputString; }
    void SetInputString(const std::string& text) { m_InputString = text; }
    const std::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const std::string& text) { m_CompositionString = text; }

    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool active) { m_TextFieldInput = active; }
    bool ShouldQuit() const { return m_ShouldQuit; }
    void SetShouldQuit(bool quit) { m_ShouldQuit = quit; }

private:
    static bool IsValidCode(int code) { return code >= 0 && code < kKeyCodeCount; }

    std::vector<InputAxis> m_Axes;
    DynamicBitSet m_CurrentKeyState;
    DynamicBitSet m_KeyDownThisFrame;
    DynamicBitSet m_KeyUpThisFrame;
    Vector3f m_MouseDelta;
    Vector3f m_MousePos;
    std::string m_InputString;
    std::string m_CompositionString;
    bool m_TextFieldInput;
    bool m_ShouldQuit;
};

// Slot 1 of the manager table; null before the global managers exist.
InputManager* GetInputManager();

// The scripting exception through which the input calls refuse bad
// arguments. Until the scripting bridge installs its raiser, the message is
// logged as an error.
typedef void (*ScriptingExceptionRaiser)(const char* message);
void SetInputExceptionRaiser(ScriptingExceptionRaiser raiser);

// What the scripts call as DovedArizez.Input (the scripting bridge registers
// these under the managed names). Without an input manager they answer
// false, empty or zero.
bool Input_GetKeyInt(int code);
bool Input_GetMouseButton(int button);
bool Input_GetMouseButtonDown(int button);
bool Input_GetMouseButtonUp(int button);
bool Input_GetButton(const std::string& name);
Vector3f Input_get_mousePosition();
std::string Input_get_inputString();
std::string Input_get_compositionString();
// DovedArizez.GUIUtility::set_textFieldInput.
void GUIUtility_set_textFieldInput(bool active);
