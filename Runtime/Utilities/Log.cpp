/*
 * Classifies a report, hands it to the log callback and prints it on the console. The LogMessage
 * variants funnel into LogMessageWithStackTrace, which maps the mode word, calls the callback and
 * then prints through PrintConsoleLevel. Console text ends in PrintConsoleV, which looks up the
 * target stream again for each write. The callback, its thread flag and the stream override are
 * atomics shared between threads, while the guard against nested reports is per thread.
 */
#include "Runtime/Utilities/Log.h"

#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace
{
// Set while the owning thread is inside a report.
thread_local bool t_InsideReport = false;

std::atomic<LogCallback> s_Callback{nullptr};
std::atomic<bool> s_CallbackAnyThread{false};
std::atomic<FILE*> s_ConsoleOverride{nullptr};

FILE* ConsoleStream()
{
    FILE* stream = s_ConsoleOverride.load(std::memory_order_acquire);
    return stream != nullptr ? stream : stdout;
}

void PrintConsoleLevel(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PrintConsoleLevel(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PrintConsoleV(level, format, arguments);
    va_end(arguments);
}
} // namespace

LogType ModeToLogType(int mode)
{
    // Tested first because an exception mode can carry error bits too: 0x20104 contains 0x100,
    // which the next mask would match as an error.
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x2951)
        return kLogTypeError;
    if (mode & 0x2)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

// The masks differ from those of ModeToLogType, so the two results need not agree: mode 0x804 is
// an error for the callback, yet its 0x4 bit gives console level 3.
int ModeToConsoleLevel(int mode)
{
    if (mode & 0x404)
        return 3;
    if (mode & 0x280)
        return 2;
    if (mode & 0x2)
        return 1;
    return 0;
}

void SetLogCallback(LogCallback callback, bool anyThread)
{
    // The flag goes first and the callback is published with release, so a thread that acquires
    // the new callback also sees this flag or a later one.
    s_CallbackAnyThread.store(anyThread, std::memory_order_relaxed);
    s_Callback.store(callback, std::memory_order_release);
}

void CleanupLogCallbacks()
{
    SetLogCallback(nullptr, false);
}

void SetConsoleStream(FILE* stream)
{
    s_ConsoleOverride.store(stream, std::memory_order_release);
}

void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode, int instanceID,
                int identifier)
{
    LogMessageWithStackTrace(message, "", "", errorNumber, file, line, mode, instanceID, identifier);
}

void LogMessageString(const std::string& message, int errorNumber, const char* file, int line, int mode,
                      int instanceID, int identifier)
{
    LogMessageWithStackTrace(message.c_str(), "", "", errorNumber, file, line, mode, instanceID, identifier);
}

void LogMessageWithStackTrace(const char* message, const char* strippedStackTrace, const char* stackTrace,
                              int errorNumber, const char* file, int line, int mode, int instanceID,
                              int identifier)
{
    if (t_InsideReport)
        return;
    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";

    const LogType type = ModeToLogType(mode);
    // Set before the callback runs, so that a report made inside it returns at the top instead of
    // recursing.
    t_InsideReport = true;

    const LogCallback callback = s_Callback.load(std::memory_order_acquire);
    if (callback != nullptr &&
        (s_CallbackAnyThread.load(std::memory_order_relaxed) || Thread::CurrentThreadIsMainThread()))
    {
        // These copies die at the end of the block, so a callback must copy any text it wants to
        // keep.
        const std::string messageCopy(message);
        const std::string strippedCopy(strippedStackTrace != nullptr ? strippedStackTrace : "");
        callback(messageCopy.c_str(), strippedCopy.c_str(), type);
    }

    std::string text(message);
    if (stackTrace != nullptr)
    {
        // An empty trace still adds the line break: "a" becomes "a\n" and takes the multi-line
        // layout below, while a null trace leaves "a" on one line.
        text += '\n';
        text += stackTrace;
    }

    const bool multiLine = text.find('\n') != std::string::npos;
    const int level = ModeToConsoleLevel(mode);
    if (errorNumber == 0)
    {
        if (multiLine)
            PrintConsoleLevel(level, "%s \n(Filename: %s Line: %li)\n\n", text.c_str(), file, long(line));
        else
            PrintConsoleLevel(level, "%s (Filename: %s Line: %li)\n", text.c_str(), file, long(line));
    }
    else
    {
        if (multiLine)
            PrintConsoleLevel(level, "%s \n(Error: %li Filename: %s Line: %li)\n\n", text.c_str(), long(errorNumber),
                              file, long(line));
        else
            PrintConsoleLevel(level, "%s (Error: %li Filename: %s Line: %li)\n", text.c_str(), long(errorNumber),
                              file, long(line));
    }

    t_InsideReport = false;
}

void PrintConsole(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PrintConsoleV(kConsoleLevelPlain, format, arguments);
    va_end(arguments);
}

void PrintConsoleV(int level, const char* format, va_list arguments)
{
    (void)level; // every level goes to the same stream
    FILE* stream = ConsoleStream();
    if (stream == nullptr)
        return;
    std::vfprintf(stream, format, arguments);
    // Flushing each time hands the text to the system at once, so it is not lost in the stream
    // buffer if the process dies.
    std::fflush(stream);
}

void PrintConsoleLines(const char* text)
{
    if (text == nullptr)
        return;
    const char* p = text;
    while (*p != '\0')
    {
        while (*p == '\r' || *p == '\n')
            ++p;
        // Without this stop, text that ends in a line break would print one extra empty line.
        if (*p == '\0')
            break;
        const char* end = p;
        while (*end != '\0' && *end != '\r' && *end != '\n')
            ++end;
        const std::string line(p, end);
        // The line is passed as an argument, not as the format, so a percent sign in it prints as
        // is.
        PrintConsole("%s\n", line.c_str());
        p = end;
    }
}
