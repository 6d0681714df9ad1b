// Stand-in for the UI screen manager until the game UI is built: it has no
// prefabs, so it makes no loading screen and attaches no buttons.
using DovedArizez;

public class UiScreenManager
{
    static UiScreenManager instance;

    public static UiScreenManager Instance
    {
        get
        {
            if (instance == null)
                instance = new UiScreenManager();
            return instance;
        }
    }

    public GameObject CreateCabinetScreen()
    {
        Debug.Log("UiScreenManager.CreateCabinetScreen");
        return null;
    }

    public void AttachCabinetControls(GameObject target, bool withThird)
    {
        Debug.Log("UiScreenManager.AttachCabinetControls " + (withThird ? "true" : "false"));
    }
}
