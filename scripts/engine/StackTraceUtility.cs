using System;
using System.Diagnostics;
using System.Text;

namespace DovedArizez
{
    // Turns the runtime's stack traces into the engine's form, one frame a line:
    //   Namespace.Class:Method (Arguments) (at Assets/File.cs:12)
    // Paths inside the project folder are made relative to it.
    public static class StackTraceUtility
    {
        static string s_ProjectFolder = "";

        // The engine calls this after the assemblies are loaded, with the
        // project folder followed by "/" (empty when there is none).
        static void SetProjectFolder(string folder)
        {
            s_ProjectFolder = folder != null ? folder.Replace('\\', '/') : "";
        }

        public static string ExtractStackTrace()
        {
            return PostprocessStacktrace(new StackTrace(1, true).ToString(), true);
        }

        // The exception's message (class name first) and its raw trace, inner
        // exceptions included.
        static void ExtractStringFromExceptionInternal(object exceptionObject, out string message, out string stackTrace)
        {
            Exception exception = exceptionObject as Exception;
            if (exception == null)
            {
                message = "";
                stackTrace = "";
                return;
            }
            StringBuilder trace = new StringBuilder(256);
            message = Describe(exception);
            for (Exception current = exception; current != null; current = current.InnerException)
            {
                if (current != exception)
                    trace.Append("Rethrow as ").Append(Describe(current)).Append('\n');
                if (current.StackTrace != null)
                    trace.Append(current.StackTrace).Append('\n');
            }
            stackTrace = trace.ToString();
        }

        static string Describe(Exception exception)
        {
            string text = exception.Message;
            string name = exception.GetType().Name;
            return string.IsNullOrEmpty(text) ? name : name + ": " + text;
        }

        static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return "";
            StringBuilder result = new StringBuilder(oldString.Length);
            foreach (string rawLine in oldString.Split('\n'))
            {
                string line = rawLine.Trim();
                if (line.Length == 0)
                    continue;
                if (line.StartsWith("at "))
                    line = line.Substring(3);
                if (line.StartsWith("(wrapper"))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith("DovedArizez.StackTraceUtility"))
                    continue;
                line = RewriteFrame(line);
                result.Append(line).Append('\n');
            }
            return result.ToString();
        }

        // "Class.Method () [0x00002] in /path/File.cs:5" becomes
        // "Class:Method () (at File.cs:5)".
        static string RewriteFrame(string line)
        {
            int offset = line.IndexOf(" [0x", StringComparison.Ordinal);
            string location = null;
            int inAt = line.LastIndexOf(" in ", StringComparison.Ordinal);
            if (inAt >= 0)
            {
                location = line.Substring(inAt + 4).Trim();
                line = line.Substring(0, inAt);
            }
            if (offset >= 0 && offset < line.Length)
                line = line.Substring(0, offset);
            int paren = line.IndexOf(" (", StringComparison.Ordinal);
            string name = paren >= 0 ? line.Substring(0, paren) : line;
            int dot = name.LastIndexOf('.');
            if (dot > 0)
                line = name.Substring(0, dot) + ":" + name.Substring(dot + 1) + (paren >= 0 ? line.Substring(paren) : "");
            if (location == null || location.StartsWith("<filename unknown>"))
                return line;
            location = location.Replace('\\', '/');
            if (s_ProjectFolder.Length > 0 && location.StartsWith(s_ProjectFolder, StringComparison.Ordinal))
                location = location.Substring(s_ProjectFolder.Length);
            return line + " (at " + location + ")";
        }
    }
}
