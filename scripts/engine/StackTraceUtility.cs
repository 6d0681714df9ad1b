using System;
using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace DovedArizez
{
    // Turns the runtime's exceptions and call stacks into the engine's form,
    // one frame a line:
    //   Namespace.Class:Method(Arguments) (at Assets/File.cs:12)
    // The engine's exception logger finds the file and line after "(at ".
    // Paths inside the project folder are made relative to it.
    public static class StackTraceUtility
    {
        const string kLineTerminator = "\n";
        const string kChainSeparator = "\n";
        const string kNamespaceSeparator = ".";
        const string kMethodSeparator = ":";
        const string kArgumentsOpen = "(";
        const string kArgumentsClose = ")";
        const string kArgumentSeparator = ", ";
        const string kLocationPrefix = " (at ";
        const string kLocationClose = ")";
        const string kMessageSeparator = ": ";
        const string kRethrowLabel = "Rethrow as ";
        // Frames of the engine's log calls carry no location.
        const string kEngineNamespace = "DovedArizez";
        const string kEngineLogType = "Debug";

        // What PostprocessStacktrace looks for in the runtime's raw lines.
        const string kWrapperMarker = "at (wrapper ";
        const string kStopMarker = "DovedArizez.StackTraceUtility:ExtractStringFromException";
        const string kRawLinePrefix = "at ";
        const string kOffsetOpen = "[0x";
        const string kOffsetClose = "]";
        // After the offset went, a frame without a file ends in this.
        const string kUnknownFile = "  in <filename unknown>:0";
        const string kModuleFileStart = "  in <";
        const string kModuleFileEnd = ">:0";
        // After the offset went, the raw location reads "  in file:line".
        const string kRawLocationMarker = "  in ";
        const string kLogFrameStart = "DovedArizez.Debug:";
        const string kLogFrameEnd = ")";
        static readonly string[] kSkippedMarkers = {
            "(wrapper runtime-invoke)", "StackTraceUtility:ExtractStackTrace", "StackTraceUtility.ExtractStackTrace",
        };
        static readonly string[] kSystemPrefixes = {
            "System.", "Mono.", "DovedArizez.", "at System.", "at Mono.", "at DovedArizez.",
        };

        static string projectFolder = "";

        // The engine calls this after the assemblies are loaded, with the
        // project folder followed by "/" (empty when there is none).
        internal static void SetProjectFolder(string folder) { projectFolder = folder != null ? folder : ""; }

        public static string ExtractStackTrace()
        {
            return ExtractFormattedStackTrace(new StackTrace(1, true));
        }

        internal static bool IsSystemStacktraceType(object name)
        {
            string line = (string)name;
            for (int i = 0; i < kSystemPrefixes.Length; ++i)
                if (line.StartsWith(kSystemPrefixes[i], StringComparison.Ordinal))
                    return true;
            return false;
        }

        public static string ExtractStringFromException(object exception)
        {
            string message;
            string stackTrace;
            ExtractStringFromExceptionInternal(exception, out message, out stackTrace);
            return message + kLineTerminator + stackTrace;
        }

        // The innermost exception's description ("Type: message") and the raw
        // traces of the chain, followed by the formatted trace of the caller.
        internal static void ExtractStringFromExceptionInternal(object exceptiono, out string message, out string stackTrace)
        {
            if (exceptiono == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with null exception");
            Exception exception = exceptiono as Exception;
            if (exception == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception");

            StringBuilder builder = new StringBuilder(exception.StackTrace == null ? 512 : exception.StackTrace.Length * 2);
            message = "";
            string trace = "";
            for (Exception current = exception; current != null; current = current.InnerException)
            {
                string own = current.StackTrace ?? "";
                trace = trace.Length == 0 ? own : own + kChainSeparator + trace;
                string description = current.GetType().Name;
                string text = current.Message ?? "";
                if (text.Trim().Length != 0)
                    description += kMessageSeparator + text;
                message = description;
                if (current.InnerException != null)
                    trace = kRethrowLabel + description + kChainSeparator + trace;
            }
            builder.Append(trace + kChainSeparator);
            builder.Append(ExtractFormattedStackTrace(new StackTrace(1, true)));
            stackTrace = builder.ToString();
        }

        internal static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return String.Empty;
            string[] lines = oldString.Split('\n');
            StringBuilder builder = new StringBuilder(oldString.Length);
            for (int i = 0; i < lines.Length; ++i)
                lines[i] = lines[i].Trim();

            for (int i = 0; i < lines.Length; ++i)
            {
                string line = lines[i];
                if (line.Length == 0 || line[0] == '\n')
                    continue;
                if (line.StartsWith(kWrapperMarker, StringComparison.Ordinal))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(kStopMarker, StringComparison.Ordinal))
                    break;
                if (stripEngineInternalInformation && i < lines.Length - 1 && IsSystemStacktraceType(line))
                {
                    if (IsSystemStacktraceType(lines[i + 1]))
                        continue;
                    int location = line.IndexOf(kLocationPrefix, StringComparison.Ordinal);
                    if (location != -1)
                        line = line.Substring(0, location);
                }
                bool skipped = false;
                for (int m = 0; m < kSkippedMarkers.Length; ++m)
                    if (line.IndexOf(kSkippedMarkers[m], StringComparison.Ordinal) != -1)
                        skipped = true;
                if (skipped)
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(kLogFrameStart, StringComparison.Ordinal) &&
                    line.EndsWith(kLogFrameEnd, StringComparison.Ordinal))
                    continue;

                if (line.StartsWith(kRawLinePrefix, StringComparison.Ordinal))
                    line = line.Remove(0, 3);
                int open = line.IndexOf(kOffsetOpen, StringComparison.Ordinal);
                int close = open != -1 ? line.IndexOf(kOffsetClose, open, StringComparison.Ordinal) : -1;
                if (open != -1 && close > open)
                    line = line.Remove(open, close - open + 1);
                line = line.Replace(kUnknownFile, "");
                // The runtime names a module without debug symbols by its id.
                int module = line.LastIndexOf(kModuleFileStart, StringComparison.Ordinal);
                if (module != -1 && line.EndsWith(kModuleFileEnd, StringComparison.Ordinal))
                    line = line.Substring(0, module);
                if (projectFolder.Length != 0)
                    line = line.Replace(projectFolder, "");
                line = line.Replace('\\', '/');
                int raw = line.LastIndexOf(kRawLocationMarker, StringComparison.Ordinal);
                if (raw != -1)
                {
                    line = line.Remove(raw, 5);
                    line = line.Insert(raw, kLocationPrefix);
                    line = line + kLocationClose;
                }
                builder.Append(line + kLineTerminator);
            }
            return builder.ToString();
        }

        internal static string ExtractFormattedStackTrace(StackTrace stackTrace)
        {
            StringBuilder builder = new StringBuilder(255);
            for (int i = 0; i < stackTrace.FrameCount; ++i)
            {
                StackFrame frame = stackTrace.GetFrame(i);
                MethodBase method = frame.GetMethod();
                if (method == null)
                    continue;
                Type type = method.DeclaringType;
                if (type == null)
                    continue;
                string ns = type.Namespace;
                if (ns != null && ns.Length != 0)
                    builder.Append(ns).Append(kNamespaceSeparator);
                builder.Append(type.Name);
                builder.Append(kMethodSeparator);
                builder.Append(method.Name);
                builder.Append(kArgumentsOpen);
                ParameterInfo[] parameters = method.GetParameters();
                for (int p = 0; p < parameters.Length; ++p)
                {
                    if (p != 0)
                        builder.Append(kArgumentSeparator);
                    builder.Append(parameters[p].ParameterType.Name);
                }
                builder.Append(kArgumentsClose);

                string file = frame.GetFileName();
                if (file != null && !(type.Name == kEngineLogType && type.Namespace == kEngineNamespace))
                {
                    builder.Append(kLocationPrefix);
                    if (projectFolder.Length != 0 && file.StartsWith(projectFolder, StringComparison.Ordinal))
                        file = file.Substring(projectFolder.Length);
                    builder.Append(file);
                    builder.Append(kMethodSeparator);
                    builder.Append(frame.GetFileLineNumber().ToString());
                    builder.Append(kLocationClose);
                }
                builder.Append(kLineTerminator);
            }
            return builder.ToString();
        }
    }
}
