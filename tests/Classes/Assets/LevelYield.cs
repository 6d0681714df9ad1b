// A script component that survives level loads and, in its second Update,
// starts a coroutine that yields Application.LoadLevelAsync(1) and writes,
// one line each:
//   level-yield asked <whether an operation came> loading <isLoadingLevel>
//   level-yield resumed in frame <n> level <loadedLevel> loading <isLoadingLevel> second <found> first <found>
// where second and first say whether GameObject.Find finds the second
// level's "SecondThing" and the first level's "FirstThing". The load is
// the loading thread's, which takes real time: the script quits once it has
// written the second line, so the run's frame limit is a bound only.
using System.Collections;
using DovedArizez;

public class LevelYield : MonoBehaviour
{
    int m_Frame;

    static void Say(string text) { Debug.Log("level-yield " + text); }

    void Start() { DontDestroyOnLoad(gameObject); }

    void Update()
    {
        if (++m_Frame == 2)
            StartCoroutine(LoadSecond());
    }

    IEnumerator LoadSecond()
    {
        AsyncOperation operation = Application.LoadLevelAsync(1);
        Say("asked " + (operation != null) + " loading " + Application.isLoadingLevel);
        yield return operation;
        Say("resumed in frame " + m_Frame + " level " + Application.loadedLevel + " loading " +
            Application.isLoadingLevel + " second " + (GameObject.Find("SecondThing") != null) + " first " +
            (GameObject.Find("FirstThing") != null));
        Application.Quit();
    }
}
