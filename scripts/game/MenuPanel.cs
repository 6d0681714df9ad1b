// Stand-in for the cabinet's pause panel until the game menus are built.
using DovedArizez;

public class MenuPanel : MonoBehaviour
{
    bool open;

    public void Open(int orientation, int mode)
    {
        Debug.Log("MenuPanel.Open " + orientation + " " + mode);
        open = true;
    }

    public void Close()
    {
        Debug.Log("MenuPanel.Close");
        open = false;
    }

    public bool IsOpen() { return open; }
}
