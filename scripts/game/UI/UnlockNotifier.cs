// Shows the pop-up of the unlock entry that a game's points just reached,
// as a toast of the screen manager. One instance survives level loads.
using DovedArizez;

public class UnlockNotifier : MonoBehaviour
{
    static UnlockNotifier instance;

    public UnlockList unlockList;
    public float toastMoveTime = 3.0f;
    public float toastShowTime = 1.0f;

    public static UnlockNotifier Instance { get { return instance; } set { instance = value; } }

    void Awake()
    {
        if (instance == null)
        {
            DontDestroyOnLoad(gameObject);
            instance = this;
        }
        else
        {
            Destroy(gameObject);
        }
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    // The last entry, in the list's order, whose threshold lies in
    // (oldTotal, newTotal] gets its pop-up; true when one was shown.
    public bool ShowUnlockIfCrossed(long oldTotal, long newTotal)
    {
        if (!unlockList || unlockList.items == null)
            return false;
        UnlockListItemSpec match = null;
        foreach (UnlockListItemSpec entry in unlockList.items)
            if (entry != null && oldTotal < entry.requiredPoints && entry.requiredPoints <= newTotal)
                match = entry;
        if (match == null)
            return false;
        ShowUnlockPopup(match);
        return true;
    }

    public void ShowUnlockPopup(UnlockListItemSpec spec)
    {
        GameObject popup = unlockList.CreatePopup(spec);
        if (popup == null)
            return;
        popup.transform.parent = transform;
        UiScreenManager screens = UiScreenManager.Instance;
        if (screens)
            screens.ShowToast(popup, toastMoveTime, toastShowTime);
    }
}
