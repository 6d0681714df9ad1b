// One entry of the unlock ladder, as the scene sets it on the UnlockList: the
// showpiece model (a prefab among the resources under
// HallNames.UnlockModelPath), its texts, the turn added to its display
// rotation and the point total from which it counts as unlocked.
using System;
using DovedArizez;

[Serializable]
public class UnlockListItemSpec
{
    public string modelName;
    public string title = "Showpiece";
    public string description = "Collect points to unlock it.";
    public Vector3 rotation = Vector3.zero;
    public int requiredPoints = 1000;
}
