using DovedArizez;

// Writes, from LateUpdate (after the arcade controller reader of its object
// took the frame's letters and game controllers), every input the reader
// holds and every one that went down:
//   inputs frame <n> held <i,j,...|-> down <i,j,...|->
// It deactivates the reader in frame deactivateFrame (before writing) and
// activates it again in frame activateFrame (after writing).
public class ControllerInputsProbe : MonoBehaviour
{
    public int deactivateFrame = 20;
    public int activateFrame = 22;

    void LateUpdate()
    {
        ArcadeControllerReader reader = GetComponent(typeof(ArcadeControllerReader)) as ArcadeControllerReader;
        int frame = Time.frameCount;
        if (frame == deactivateFrame)
            reader.Deactivate();
        string held = "", down = "";
        for (int i = 0; i < ArcadeControllerReader.InputCount; ++i)
        {
            if (reader.IsHeld(i))
                held += (held.Length > 0 ? "," : "") + i;
            if (reader.WentDown(i))
                down += (down.Length > 0 ? "," : "") + i;
        }
        Debug.Log("inputs frame " + frame + " held " + (held.Length > 0 ? held : "-") + " down " +
                  (down.Length > 0 ? down : "-"));
        if (frame == activateFrame)
            reader.Activate();
    }
}
