// The preferences test's script: the first run stores "k" and saves, a later
// run on the same preferences file reads it back. At every exit the quit
// handler stores "quit" and saves, and the destroy handler, the last script
// code to run, counts the exits in "exits" without saving: both must reach
// the file the next run reads.
using DovedArizez;

public class PrefsProbe : MonoBehaviour
{
    void Start()
    {
        if (PlayerPrefs.HasKey("k"))
        {
            Debug.Log("prefs-probe read '" + PlayerPrefs.GetString("k") + "' int " + PlayerPrefs.GetInt("k", 7) +
                      " quit '" + PlayerPrefs.GetString("quit") + "' exits " + PlayerPrefs.GetInt("exits", 0));
            return;
        }
        PlayerPrefs.SetString("k", "x");
        PlayerPrefs.Save();
        Debug.Log("prefs-probe stored");
    }

    void OnApplicationQuit()
    {
        PlayerPrefs.SetString("quit", "q");
        PlayerPrefs.Save();
    }

    void OnDestroy()
    {
        PlayerPrefs.SetInt("exits", PlayerPrefs.GetInt("exits", 0) + 1);
    }
}
