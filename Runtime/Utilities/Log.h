// Engine reports and console output.
//
// Every error, warning, assertion and message of the engine goes through
// LogMessage (or LogMessageWithStackTrace). The mode word decides the log type
// that a script's log handler sees and the console level; the report is handed
// to the installed log callback and written to standard output as one entry.
// Reporting never stops the process: callers report and return a neutral value.
//
// Any thread may report. A report made while the same thread is already inside
// a report (for example from a log callback) is dropped whole.
#pragma once

#include <cstdarg>
#include <string>

// Mode words the engine passes.
enum LogMode
{
    kLogModeError = 1,
    kLogModeAssert = 2,
    kLogModeLog = 4,
    kLogModeWarning = 512,
    kLogModeGraphicsError = 17,
    kLogModeScriptingError = 68,
    kLogModeScriptClassError = 2052,
    kLogModeFatal = 0x8011, // reported like any error; the process continues
    kLogModeScriptLog = 0x4400,
    kLogModeScriptWarning = 0x4200,
    kLogModeScriptError = 0x4100,
    kLogModeScriptException = 0x20104,
};

// The log types scripts see.
enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

// Console level of plain PrintConsole output.
const int kConsoleLevelPlain = 5;

LogType ModeToLogType(int mode);
// The console level of a report with this mode (0 to 3).
int ModeToConsoleLevel(int mode);

// Receives the message, the stripped stack trace and the log type.
typedef void (*LogCallback)(const char* message, const char* strippedStackTrace, int logType);

// Installs the log callback, or removes it with null. When anyThread is false
// the callback only runs for reports made on the main thread; reports from
// other threads skip it (they are not deferred). Call from the main thread.
void SetLogCallback(LogCallback callback, bool anyThread);
// Removes every installed log callback (engine shutdown: a callback into the
// scripts must not outlive them).
void CleanupLogCallbacks();

// message: the text; errorNumber: 0 for none; file and line: the source of the
// report; instanceID: the object the report is about (0 for none); identifier:
// a caller-chosen tag (0 for none). Reports with an empty stack trace, so the
// console entry takes the multi-line form.
void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode, int instanceID,
                int identifier);
void LogMessageString(const std::string& message, int errorNumber, const char* file, int line, int mode,
                      int instanceID, int identifier);

// The core report. strippedStackTrace goes to the callback, stackTrace to the
// console; either may be null (absent).
void LogMessageWithStackTrace(const char* message, const char* strippedStackTrace, const char* stackTrace,
                              int errorNumber, const char* file, int line, int mode, int instanceID,
                              int identifier);

// printf-style text on the console at level 5, nothing added.
void PrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The console printer behind every console write: formats with vfprintf and
// flushes after each write. Every level goes to the same stream.
void PrintConsoleV(int level, const char* format, va_list arguments);
// Writes text line by line (CR and LF both end a line; empty lines are skipped).
void PrintConsoleLines(const char* text);

// Redirects the console (null: standard output again). For tests and tools
// that need the console text.
void SetConsoleStream(FILE* stream);

// Reports from engine code, with the caller's file and line.
#define ErrorString(message) LogMessage((message), 0, __FILE__, __LINE__, kLogModeError, 0, 0)
#define ErrorStringObject(message, instanceID) \
    LogMessage((message), 0, __FILE__, __LINE__, kLogModeError, (instanceID), 0)
#define WarningString(message) LogMessage((message), 0, __FILE__, __LINE__, kLogModeWarning, 0, 0)
#define LogString(message) LogMessage((message), 0, __FILE__, __LINE__, kLogModeLog, 0, 0)
#define FatalErrorString(message) LogMessage((message), 0, __FILE__, __LINE__, kLogModeFatal, 0, 0)
