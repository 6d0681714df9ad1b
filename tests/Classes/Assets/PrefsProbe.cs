// The preferences test's script: the first run stores "k" and saves, a later
// run on the same preferences file reads it back.
using DovedArizez;

public class PrefsProbe : MonoBehaviour
{
    void Start()
    {
        if (PlayerPrefs.HasKey("k"))
        {
            Debug.Log("prefs-probe read '" + PlayerPrefs.GetString("k") + "' int " + PlayerPrefs.GetInt("k", 7));
            return;
        }
        PlayerPrefs.SetString("k", "x");
        PlayerPrefs.Save();
        Debug.Log("prefs-probe stored");
    }
}
