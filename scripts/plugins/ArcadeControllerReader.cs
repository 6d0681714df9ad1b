// Reads the arcade controller's twelve inputs (stick up 0, right 1, down 2,
// left 3, buttons A to H 4 to 11) from two sources at once:
// - an external arcade controller that types one letter when an input goes
//   down and another when it comes up (the letters below, read from the
//   frame's typed text);
// - game controllers, which the device layer hands over as the held keys
//   "joystick button 0" to "joystick button 11", one per input (the
//   controller's own buttons and stick are mapped to the inputs there).
// An input is held while either source holds it, and went down in the frame
// in which a source pressed it while it was not held. Both sources are read
// by their changes: a press and a release in one frame show the input gone
// down and held for that frame (so that a quick tap still reaches the
// cabinet), and what happens while the reader is deactivated is lost (an
// input held through it counts again once it comes up and goes down). Both
// queries answer false while deactivated.
//
// InUse tells whether a player plays with it: it turns true with the first
// input that goes down and stays so for the reader's life. Titles whose
// controller inputs replace the on-screen controls' every frame do so only
// while it is in use, so that a layout's reader, there whether or not a
// controller is paired, does not wipe what the touches set.
using DovedArizez;

public class ArcadeControllerReader : MonoBehaviour
{
    public const int InputCount = 12;
    // The key code of input 0 ("joystick button 0").
    public const int FirstControllerKey = 330;
    const string kPressLetters = "wdxayhujikol";
    const string kReleaseLetters = "eczqtrfnmpgv";

    bool[] letterHeld = new bool[InputCount];
    bool[] padHeld = new bool[InputCount];
    bool[] wentDown = new bool[InputCount];
    bool[] releaseNext = new bool[InputCount]; // a letter released in the frame of its press
    bool[] pressedNow = new bool[InputCount];  // letters pressed in the frame being fed
    int lastPad; // the controllers' inputs of the previous frame, also while deactivated
    bool active = true;
    bool inUse;

    public bool IsActive { get { return active; } }
    public bool InUse { get { return inUse; } }

    public void Activate() { active = true; }

    public void Deactivate()
    {
        active = false;
        for (int i = 0; i < InputCount; ++i)
        {
            letterHeld[i] = false;
            padHeld[i] = false;
            wentDown[i] = false;
            releaseNext[i] = false;
        }
    }

    public bool IsHeld(int input)
    {
        return active && input >= 0 && input < InputCount && (letterHeld[input] || padHeld[input]);
    }

    public bool WentDown(int input) { return active && input >= 0 && input < InputCount && wentDown[input]; }

    // Takes this frame's typed letters with the controllers as they were.
    public void Feed(string letters) { Feed(letters, lastPad); }

    // Takes this frame's typed letters and the inputs the game controllers
    // hold now (bit n for input n); called once per frame.
    public void Feed(string letters, int padInputs)
    {
        for (int i = 0; i < InputCount; ++i)
        {
            wentDown[i] = false;
            pressedNow[i] = false;
            if (releaseNext[i])
                letterHeld[i] = false;
            releaseNext[i] = false;
        }
        int changed = padInputs ^ lastPad;
        lastPad = padInputs;
        if (!active)
            return;
        if (letters != null)
        {
            foreach (char letter in letters)
            {
                int press = kPressLetters.IndexOf(letter);
                if (press >= 0)
                {
                    Press(press);
                    letterHeld[press] = true;
                    pressedNow[press] = true;
                    releaseNext[press] = false;
                    continue;
                }
                int release = kReleaseLetters.IndexOf(letter);
                if (release >= 0 && pressedNow[release])
                    releaseNext[release] = true;
                else if (release >= 0)
                    letterHeld[release] = false;
            }
        }
        for (int i = 0; i < InputCount; ++i)
        {
            if ((changed & (1 << i)) == 0)
                continue;
            bool down = (padInputs & (1 << i)) != 0;
            if (down)
                Press(i);
            padHeld[i] = down;
        }
    }

    void Press(int input)
    {
        inUse = true;
        if (!letterHeld[input] && !padHeld[input])
            wentDown[input] = true;
    }

    // The inputs the game controllers hold, from the device layer's keys.
    public static int ReadControllerInputs()
    {
        int inputs = 0;
        for (int i = 0; i < InputCount; ++i)
            if (Input.GetKey((KeyCode)(FirstControllerKey + i)))
                inputs |= 1 << i;
        return inputs;
    }

    void Update() { Feed(Input.inputString, ReadControllerInputs()); }
}
