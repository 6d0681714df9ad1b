// The script side of the WWW tests: one download at a time, read back as
// texts the test compares; exceptions come back as their class names.
using System;
using System.Collections.Generic;
using System.Reflection;
using System.Text;
using DovedArizez;

public class WwwProbe : MonoBehaviour
{
    WWW download;

    public void Begin(string url) { download = new WWW(url); }
    public bool IsDone() { return download.isDone; }
    public string Error() { return download.error ?? "none"; }

    public string Text()
    {
        try
        {
            return download.text;
        }
        catch (Exception e)
        {
            return e.GetType().Name + ": " + e.Message;
        }
    }

    public string Headers()
    {
        try
        {
            return Join(download.responseHeaders);
        }
        catch (Exception e)
        {
            return e.GetType().Name + ": " + e.Message;
        }
    }

    public string ClipFrames()
    {
        AudioClip clip = download.audioClip;
        return clip ? clip.samples + " " + clip.channels + " " + clip.frequency : "no clip";
    }

    public int ByteCount() { return download.bytes.Length; }

    // Runs the download's finaliser as the collector's thread would, then
    // drops it. The collector scans stacks conservatively, so when a dropped
    // object is finalised cannot be forced; its finaliser is called here.
    public void Finalise()
    {
        typeof(WWW).GetMethod("Finalize", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(download, null);
        GC.SuppressFinalize(download);
        download = null;
    }
    public void DisposeNow() { download.Dispose(); }

    public static string Join(Dictionary<string, string> headers)
    {
        List<string> keys = new List<string>(headers.Keys);
        keys.Sort(StringComparer.Ordinal);
        StringBuilder text = new StringBuilder();
        foreach (string key in keys)
            text.Append(key).Append('=').Append(headers[key]).Append('|');
        return text.ToString();
    }

    public string Parse(string text)
    {
        try
        {
            return Join(WWW.ParseResponseHeaders(text));
        }
        catch (Exception e)
        {
            return e.GetType().Name;
        }
    }

    public string Escape(string text) { return WWW.EscapeURL(text) ?? "<null>"; }
}
