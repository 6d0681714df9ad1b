// The walker fixture's probe: in LateUpdate it prints what the checks
// compare, one line each time it changes, and makes the calls no input
// makes when a scripted "text" line types their letter.
//
// Lines, n the engine's frame count (Time.frameCount):
//   walker-probe frame <n> stick <name> <x> <y> pressed|free finger <f> taps <t>
//   walker-probe frame <n> tilt <x> <y>
//   walker-probe frame <n> rig <x> <y> <z> yaw <degrees> pitch <degrees>
//   walker-probe frame <n> rotator yaw <degrees> pitch <degrees>
// Letters: u unlocks the walker (its controls are built), l locks it, n
// takes its look stick away (tilt looks), 1 to 4 set the orientation (and
// lock autorotation).
using System;
using System.Collections.Generic;
using System.Globalization;
using DovedArizez;

public class WalkerProbe : MonoBehaviour
{
    int frame;
    readonly Dictionary<string, string> last = new Dictionary<string, string>();

    static string N(float v, string format)
    {
        string text = v.ToString(format, CultureInfo.InvariantCulture);
        return text.TrimStart('-').Trim('0', '.').Length == 0 ? 0.0f.ToString(format, CultureInfo.InvariantCulture) : text;
    }

    static string P(float v) { return N(v, "0.000"); }

    // Angles as -180 to 180.
    static string A(float degrees)
    {
        float a = degrees % 360.0f;
        if (a > 180.0f)
            a -= 360.0f;
        if (a < -180.0f)
            a += 360.0f;
        return N(a, "0.00");
    }

    void Watch(string key, string now)
    {
        string seen;
        if (last.TryGetValue(key, out seen) && seen == now)
            return;
        last[key] = now;
        Debug.Log("walker-probe frame " + frame + " " + now);
    }

    void LateUpdate()
    {
        frame = Time.frameCount;
        HallWalker walker = FindObjectOfType(typeof(HallWalker)) as HallWalker;
        string typed = Input.inputString;
        for (int i = 0; i < typed.Length; ++i)
            Command(walker, typed[i]);

        List<Joystick> sticks = new List<Joystick>();
        // Awake gives a scene joystick its thumb; the prefabs' stay without.
        foreach (DovedArizez.Object o in FindObjectsOfType(typeof(Joystick)))
            if (o is Joystick && ((Joystick)o).gui != null)
                sticks.Add((Joystick)o);
        sticks.Sort((a, b) => string.CompareOrdinal(a.name, b.name));
        foreach (Joystick s in sticks)
            Watch("stick " + s.name, "stick " + s.name + " " + P(s.position.x) + " " + P(s.position.y) + " " +
                  (s.IsPressed() ? "pressed" : "free") + " finger " + s.lastFingerId + " taps " + s.tapCount);

        TiltControl tilt = FindObjectOfType(typeof(TiltControl)) as TiltControl;
        if (tilt != null)
            Watch("tilt", "tilt " + P(tilt.position.x) + " " + P(tilt.position.y) + " orientation " + OrientationManager.Instance.currentOrientation);

        if (walker != null && walker.body != null)
        {
            Vector3 p = walker.body.position;
            float pitch = walker.pitchPivot != null ? walker.pitchPivot.localEulerAngles.x : 0.0f;
            Watch("rig", "rig " + P(p.x) + " " + P(p.y) + " " + P(p.z) + " yaw " + A(walker.body.eulerAngles.y) +
                         " pitch " + A(pitch));
        }

        DragRotator rotator = FindObjectOfType(typeof(DragRotator)) as DragRotator;
        if (rotator != null)
            Watch("rotator", "rotator yaw " + N(rotator.yaw, "0.00") + " pitch " + N(rotator.pitch, "0.00"));
    }

    static void Command(HallWalker walker, char letter)
    {
        switch (letter)
        {
            case 'u':
                if (walker != null)
                    walker.gameObject.SendMessage(HallNames.WalkerLockMessage, false);
                break;
            case 'l':
                if (walker != null)
                    walker.gameObject.SendMessage(HallNames.WalkerLockMessage, true);
                break;
            case 'n':
                if (walker != null && walker.lookJoystick != null)
                {
                    Destroy(walker.lookJoystick.gameObject);
                    walker.lookJoystick = null;
                }
                break;
            case '1':
            case '2':
            case '3':
            case '4':
                // Held against the device's own orientation, which the
                // manager otherwise follows.
                OrientationManager.Instance.SetAutorotationMode(AutorotationMode.Locked);
                OrientationManager.Instance.SetOrientation(letter - '0');
                break;
        }
    }
}
