// The overlap probe: it takes the demo hall from its title into the hall
// (as the main menu's enter button does), closes the news the first visit
// offers (as its close button does), waits until the camera stands at its
// first stop with the stop's pop-up (which shows the cross-promotion
// views), and prints where each button of the hall's screen lies on the
// screen; then it puts the hall in the free walk (its walking screen) and
// prints the walking screen's buttons the same way.
//
// A button's place is its collider's box as the UI camera that picks it
// (the first of the UI manager's cameras whose ray through the box's centre
// hits the collider) puts it on the screen: whole pixels, origin at the
// screen's top left.
//
// Lines, n the probe's frame (its Updates from 1):
//   overlap-probe frame <n> screen <width> <height>
//   overlap-probe frame <n> button <screen> <name> <x> <y> <width> <height>
//   overlap-probe frame <n> unseen <screen> <name>   no UI camera picks it
//   overlap-probe frame <n> done
using System;
using System.Reflection;
using DovedArizez;
using Object = DovedArizez.Object;

public class OverlapProbe : MonoBehaviour
{
    // The intro's slides end and the title waits from about frame 300; the
    // camera's flight home and the stop's pop-up take a few hundred more.
    const int kEnterFrame = 420;
    const int kSettleFrames = 90;
    const int kGiveUpFrame = 1400;

    int frame;
    int step;
    int waitUntil;

    void Print(string text) { Debug.Log("overlap-probe frame " + frame + " " + text); }

    void Update()
    {
        ++frame;
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall == null || step > 3)
            return;
        if (frame >= kGiveUpFrame)
        {
            Print("gave up at step " + step);
            step = 4;
            return;
        }
        switch (step)
        {
            case 0:
                if (frame < kEnterFrame)
                    return;
                Print("screen " + Screen.width + " " + Screen.height);
                hall.EnterHallFromMenu();
                step = 1;
                break;
            case 1:
                // The first visit offers the news; the player closes it, and
                // the cross-promotion views come back with the stop's pop-up.
                foreach (Object o in FindObjectsOfType(typeof(NewsPopup)))
                {
                    ((NewsPopup)o).OnClosePressed();
                    waitUntil = 0;
                }
                // At the stop, its pop-up up: the views have been asked for.
                if (!HallNavigator.IsPopupShown || Navigator() == null || Navigator().travelling)
                    return;
                if (waitUntil == 0)
                    waitUntil = frame + kSettleFrames;
                if (frame < waitUntil)
                    return;
                PrintButtons(hall, "GuidedHall");
                hall.SetViewMode(HallViewMode.FreeWalk);
                waitUntil = frame + kSettleFrames;
                step = 2;
                break;
            case 2:
                if (frame < waitUntil)
                    return;
                PrintButtons(hall, "WalkHall");
                Print("done");
                step = 4;
                break;
        }
    }

    static HallNavigator Navigator()
    {
        Camera main = Camera.main;
        return main != null ? main.GetComponent(typeof(HallNavigator)) as HallNavigator : null;
    }

    void PrintButtons(ArcadeSceneController hall, string expected)
    {
        FieldInfo field = typeof(ArcadeSceneController).GetField("currentScreen",
                                                                 BindingFlags.Instance | BindingFlags.NonPublic);
        GameObject screen = field != null ? field.GetValue(hall) as GameObject : null;
        if (screen == null)
        {
            Print("no screen for " + expected);
            return;
        }
        string screenName = screen.name.Replace("(Clone)", "");
        UIManager ui = UIManager.Instance;
        Camera[] cameras = ui != null && ui.uiCameras != null && ui.uiCameras.Length > 0 ? ui.uiCameras
                                                                                          : new[] { Camera.main };
        foreach (Component component in screen.GetComponentsInChildren(typeof(UIButton), false))
        {
            UIButton button = (UIButton)component;
            Collider collider = button.GetComponent(typeof(Collider)) as Collider;
            if (collider == null)
                continue;
            Bounds box = collider.bounds;
            Camera picking = null;
            foreach (Camera cam in cameras)
            {
                if (cam == null)
                    continue;
                RaycastHit hit;
                if (collider.Raycast(cam.ScreenPointToRay(cam.WorldToScreenPoint(box.center)), out hit, 10000.0f))
                {
                    picking = cam;
                    break;
                }
            }
            if (picking == null)
            {
                Print("unseen " + screenName + " " + button.name);
                continue;
            }
            float left = float.MaxValue, right = float.MinValue, bottom = float.MaxValue, top = float.MinValue;
            for (int corner = 0; corner < 8; ++corner)
            {
                Vector3 p = new Vector3((corner & 1) != 0 ? box.max.x : box.min.x,
                                        (corner & 2) != 0 ? box.max.y : box.min.y,
                                        (corner & 4) != 0 ? box.max.z : box.min.z);
                Vector3 s = picking.WorldToScreenPoint(p);
                left = Math.Min(left, s.x);
                right = Math.Max(right, s.x);
                bottom = Math.Min(bottom, s.y);
                top = Math.Max(top, s.y);
            }
            int x = (int)Math.Round(left), y = (int)Math.Round(Screen.height - top);
            int w = (int)Math.Round(right) - x, h = (int)Math.Round(Screen.height - bottom) - y;
            Print("button " + screenName + " " + button.name + " " + x + " " + y + " " + w + " " + h);
        }
    }
}
