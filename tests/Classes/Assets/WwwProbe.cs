// A script component that downloads a file of its Data folder through a
// file URL and, once the download is done, compares it with the file:
//   www-probe done bytes=<count> same=<True|False> error=<text>
// The download calls are declared here over a handle object of their own.
using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using DovedArizez;

namespace DovedArizez
{
    public static class WWW
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void InitWWW(object self, string url, byte[] postData, string[] headers);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DestroyWWW(object self, bool cancel);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_isDone(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string get_error(object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern byte[] get_bytes(object self);
    }
}

[StructLayout(LayoutKind.Sequential)]
public sealed class DownloadHandle
{
    IntPtr m_Ptr;
}

public class WwwProbe : MonoBehaviour
{
    DownloadHandle m_Download;
    string m_Path;

    void Start()
    {
        m_Path = Path.Combine(Application.dataPath, "mainData");
        m_Download = new DownloadHandle();
        WWW.InitWWW(m_Download, "file://" + m_Path, null, null);
    }

    void Update()
    {
        if (m_Download == null || !WWW.get_isDone(m_Download))
            return;
        byte[] bytes = WWW.get_bytes(m_Download);
        byte[] file = File.ReadAllBytes(m_Path);
        bool same = bytes.Length == file.Length;
        for (int i = 0; same && i < bytes.Length; ++i)
            same = bytes[i] == file[i];
        string error = WWW.get_error(m_Download);
        Debug.Log("www-probe done bytes=" + bytes.Length + " same=" + same + " error=" + (error ?? "none"));
        WWW.DestroyWWW(m_Download, false);
        m_Download = null;
    }
}
