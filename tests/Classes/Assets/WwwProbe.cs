// A script component that downloads a file of its Data folder through a
// file URL with the engine's WWW, yielding it from a coroutine, and compares
// the body with the file:
//   www-probe done bytes=<count> same=<True|False> error=<text>
// The download takes real time, so the probe quits once it has written that
// line; the run's frame limit only bounds a download that never ends.
using System.Collections;
using System.IO;
using DovedArizez;

public class WwwProbe : MonoBehaviour
{
    void Start() { StartCoroutine(Fetch()); }

    IEnumerator Fetch()
    {
        string path = Path.Combine(Application.dataPath, "mainData");
        WWW download = new WWW("file://" + path);
        yield return download;
        byte[] bytes = download.bytes;
        byte[] file = File.ReadAllBytes(path);
        bool same = bytes.Length == file.Length;
        for (int i = 0; same && i < bytes.Length; ++i)
            same = bytes[i] == file[i];
        string error = download.error;
        Debug.Log("www-probe done bytes=" + bytes.Length + " same=" + same + " error=" + (error ?? "none"));
        download.Dispose();
        Application.Quit();
    }
}
