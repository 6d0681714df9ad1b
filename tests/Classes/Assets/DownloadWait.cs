// A script component that, from its third frame, downloads the URL the test
// names in DUZAD_TEST_DOWNLOAD_URL with the engine's WWW, yields it from a
// coroutine, and hands the frame it resumed in and the body to the test
// program (DownloadWaitResumed, an entry point of the test program).
using System;
using System.Collections;
using System.Runtime.InteropServices;
using DovedArizez;

public class DownloadWait : MonoBehaviour
{
    [DllImport("__Internal")] static extern void DownloadWaitStarted(int frame);
    [DllImport("__Internal")] static extern void DownloadWaitResumed(int frame, string body, string error);

    void Start() { StartCoroutine(Wait()); }

    IEnumerator Wait()
    {
        while (Time.frameCount < 3)
            yield return null;
        WWW download = new WWW(Environment.GetEnvironmentVariable("DUZAD_TEST_DOWNLOAD_URL"));
        DownloadWaitStarted(Time.frameCount);
        yield return download;
        DownloadWaitResumed(Time.frameCount, download.error == null ? download.text : "", download.error);
        download.Dispose();
    }
}
