// Reads an external arcade controller that types one letter when an input
// goes down and another when it comes up (stick up 0, right 1, down 2,
// left 3, buttons 4 to 11). Both queries answer false while deactivated.
using DovedArizez;

public class ArcadeControllerReader : MonoBehaviour
{
    public const int InputCount = 12;
    const string kPressLetters = "wdxayhujikol";
    const string kReleaseLetters = "eczqtrfnmpgv";

    bool[] held = new bool[InputCount];
    bool[] wentDown = new bool[InputCount];
    bool active = true;

    public bool IsActive { get { return active; } }

    public void Activate() { active = true; }

    public void Deactivate()
    {
        active = false;
        for (int i = 0; i < InputCount; ++i)
        {
            held[i] = false;
            wentDown[i] = false;
        }
    }

    public bool IsHeld(int input) { return active && input >= 0 && input < InputCount && held[input]; }
    public bool WentDown(int input) { return active && input >= 0 && input < InputCount && wentDown[input]; }

    // Takes this frame's typed letters; called once per frame.
    public void Feed(string letters)
    {
        for (int i = 0; i < InputCount; ++i)
            wentDown[i] = false;
        if (!active || letters == null)
            return;
        foreach (char letter in letters)
        {
            int press = kPressLetters.IndexOf(letter);
            if (press >= 0)
            {
                if (!held[press])
                    wentDown[press] = true;
                held[press] = true;
                continue;
            }
            int release = kReleaseLetters.IndexOf(letter);
            if (release >= 0)
                held[release] = false;
        }
    }

    void Update() { Feed(Input.inputString); }
}
