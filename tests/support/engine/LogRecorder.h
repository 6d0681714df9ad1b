// Test helper: collects the messages the engine reports (from any thread)
// for the lifetime of the object.
#pragma once

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

// The callback appends each report to a function-local static list under a mutex, and readers work
// on a copy taken under the same mutex. The list is shared by all recorders, so only one should
// live at a time.
class LogRecorder
{
public:
    LogRecorder()
    {
        // The list outlives each recorder, so an earlier one's messages are dropped before
        // reporting starts.
        Messages().clear();
        SetLogCallback(Record, true);
    }
    ~LogRecorder() { SetLogCallback(nullptr, false); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<std::string> Get() const
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Messages();
    }
    int Count(const std::string& message) const
    {
        // Counting on a copy keeps the mutex free for reporting threads meanwhile.
        const std::vector<std::string> all = Get();
        return int(std::count(all.begin(), all.end(), message));
    }

private:
    static void Record(const char* message, const char*, int)
    {
        std::lock_guard<std::mutex> lock(Lock());
        Messages().push_back(message);
    }
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static std::mutex& Lock()
    {
        static std::mutex mutex;
        return mutex;
    }
};
