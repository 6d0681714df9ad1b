// Stand-in for the orientation manager until the game services are built.
using DovedArizez;

public class OrientationManager
{
    static OrientationManager instance;

    public static OrientationManager Instance
    {
        get
        {
            if (instance == null)
                instance = new OrientationManager();
            return instance;
        }
    }

    public static event System.Action<int> OrientationChanged;

    public int currentOrientation = 3;

    public void SetAutorotationMode(int mode) { Debug.Log("OrientationManager.SetAutorotationMode " + mode); }
    public void ApplyAutorotation() { Debug.Log("OrientationManager.ApplyAutorotation"); }
    public void CheckOrientation() { Debug.Log("OrientationManager.CheckOrientation"); }

    public void RefreshOrientation()
    {
        Debug.Log("OrientationManager.RefreshOrientation");
        System.Action<int> handler = OrientationChanged;
        if (handler != null)
            handler(currentOrientation);
    }
}
