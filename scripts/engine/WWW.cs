// A script's handle on one GET download the engine runs in the background:
// yield it from a coroutine or poll isDone, then read the body as bytes,
// text, a texture or an audio clip, the error and the response headers.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace DovedArizez
{
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WWW : IDisposable
    {
        const string kStatusLinePrefix = "HTTP/";
        const string kStatusKey = "STATUS";
        const string kHeaderSeparator = ": ";
        const string kContentTypeHeader = "CONTENT-TYPE";
        const string kCharsetParameter = "charset";

        // The engine's download; 0 once disposed.
        internal IntPtr m_Ptr;

        public WWW(string url) { InitWWW(url, null, null); }

        public void Dispose() { DestroyWWW(true); }

        // Runs on the runtime's finaliser thread: the engine only queues the
        // release for its main thread.
        ~WWW() { DestroyWWW(false); }

        // Finished, with or without an error.
        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The error text, or null.
        public extern string error { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string url { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // A new array with the body on every read.
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The body decoded with the response's character set (UTF-8 when it
        // names none or one the class library does not know).
        public string text
        {
            get
            {
                if (!isDone)
                    throw new DuzadException("WWW is not finished downloading yet");
                return GetTextEncoder().GetString(bytes);
            }
        }

        // Header names upper-cased; the status line under "STATUS".
        public Dictionary<string, string> responseHeaders
        {
            get
            {
                if (!isDone)
                    throw new DuzadException("WWW is not ready to read headers yet");
                return ParseResponseHeaders(responseHeadersString);
            }
        }

        // A new texture decoded from the body's image.
        public Texture2D texture { get { return GetTexture(false); } }

        public AudioClip audioClip { get { return GetAudioClip(true); } }
        public AudioClip GetAudioClip(bool threeD) { return GetAudioClip(threeD, false); }
        // The clip's type comes from the URL's extension.
        public AudioClip GetAudioClip(bool threeD, bool stream) { return GetAudioClip(threeD, stream, 0); }

        public static string EscapeURL(string s) { return EscapeURL(s, Encoding.UTF8); }

        public static string EscapeURL(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s == "")
                return "";
            return WWWTranscoder.URLEncode(s, e);
        }

        // A name that occurs twice keeps its last value.
        public static Dictionary<string, string> ParseResponseHeaders(string text)
        {
            if (text == null)
                throw new ArgumentException("The response header text is null.");
            Dictionary<string, string> headers = new Dictionary<string, string>();
            StringReader reader = new StringReader(text);
            int lineNumber = 0;
            for (string line = reader.ReadLine(); line != null; line = reader.ReadLine())
            {
                ++lineNumber;
                if (lineNumber == 1 && line.StartsWith(kStatusLinePrefix, StringComparison.Ordinal))
                {
                    headers[kStatusKey] = line;
                    continue;
                }
                int separator = line.IndexOf(kHeaderSeparator, StringComparison.Ordinal);
                if (separator == -1)
                    continue;
                headers[line.Substring(0, separator).ToUpperInvariant()] = line.Substring(separator + 2);
            }
            return headers;
        }

        public Encoding GetTextEncoder()
        {
            string contentType;
            if (responseHeaders.TryGetValue(kContentTypeHeader, out contentType))
            {
                int parameter = contentType.IndexOf(kCharsetParameter, StringComparison.OrdinalIgnoreCase);
                if (parameter > -1)
                {
                    int equals = contentType.IndexOf('=', parameter);
                    if (equals > -1)
                    {
                        string name = contentType.Substring(equals + 1).Trim().Trim(new char[] { '\'', '"' }).Trim();
                        try
                        {
                            return Encoding.GetEncoding(name);
                        }
                        catch (ArgumentException)
                        {
                            Debug.Log("Unsupported encoding: '" + name + "'; the text is read as UTF-8");
                        }
                        catch (NotSupportedException)
                        {
                            Debug.Log("Unsupported encoding: '" + name + "'; the text is read as UTF-8");
                        }
                    }
                }
            }
            return Encoding.UTF8;
        }

        extern string responseHeadersString { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitWWW(string url, byte[] postData, string[] iHeaders);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyWWW(bool cancel);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Texture2D GetTexture(bool markNonReadable);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern AudioClip GetAudioClip(bool threeD, bool stream, int audioType);
    }

    // URL escaping (and the quoted-printable tables, built and unused).
    internal static class WWWTranscoder
    {
        static byte[] ucHexChars = Encoding.ASCII.GetBytes("0123456789ABCDEF");
        static byte[] lcHexChars = Encoding.ASCII.GetBytes("0123456789abcdef");
        static byte urlEscapeChar = (byte)'%';
        static byte urlSpace = (byte)'+';
        static byte[] urlForbidden = Encoding.ASCII.GetBytes("@&;:<>=?\"'/\\!#%+$,{}|^[]`");
#pragma warning disable 414
        static byte qpEscapeChar = (byte)'=';
        static byte qpSpace = (byte)'_';
        static byte[] qpForbidden = Encoding.ASCII.GetBytes("&;=?\"'%+_");
#pragma warning restore 414

        public static string URLEncode(string toEncode, Encoding e)
        {
            byte[] encoded = Encode(e.GetBytes(toEncode), urlEscapeChar, urlSpace, urlForbidden, false);
            return Encoding.ASCII.GetString(encoded, 0, encoded.Length);
        }

        public static byte[] Encode(byte[] input, byte escapeChar, byte space, byte[] forbidden, bool uppercase)
        {
            using (MemoryStream stream = new MemoryStream(input.Length * 2))
            {
                for (int i = 0; i < input.Length; ++i)
                {
                    byte b = input[i];
                    if (b == 32)
                        stream.WriteByte(space);
                    else if (b < 32 || b > 126 || ByteArrayContains(forbidden, b))
                    {
                        stream.WriteByte(escapeChar);
                        stream.Write(Byte2Hex(b, uppercase ? ucHexChars : lcHexChars), 0, 2);
                    }
                    else
                        stream.WriteByte(b);
                }
                return stream.ToArray();
            }
        }

        public static byte[] Byte2Hex(byte b, byte[] hexChars)
        {
            return new byte[] { hexChars[b >> 4], hexChars[b & 15] };
        }

        public static bool ByteArrayContains(byte[] array, byte b)
        {
            return Array.IndexOf(array, b) != -1;
        }
    }
}
