// Test helper: collects every engine report made while it lives, and keeps
// the console quiet.
#pragma once

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// Routes engine reports into a list held by the object, with console output sent to a temporary
// file. The log callback is a plain function without a context argument, so it finds the object
// through the static s_Active. That pointer names one capture at a time, so captures must not
// overlap.
class LogCapture
{
public:
    LogCapture() : m_Console(std::tmpfile())
    {
        s_Active = this;
        SetConsoleStream(m_Console);
        SetLogCallback(&LogCapture::Callback, true);
    }
    ~LogCapture()
    {
        // Callback and console are detached first, so no report can reach the closed file or the
        // dying object through them.
        SetLogCallback(nullptr, false);
        SetConsoleStream(nullptr);
        if (m_Console != nullptr)
            std::fclose(m_Console);
        s_Active = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Messages() const { return m_Messages; }
    int Count(const std::string& message) const
    {
        return int(std::count(m_Messages.begin(), m_Messages.end(), message));
    }
    // Reports whose text contains part.
    int CountContaining(const std::string& part) const
    {
        int count = 0;
        // A report counts once even if it holds the part several times.
        for (const std::string& message : m_Messages)
            count += message.find(part) != std::string::npos ? 1 : 0;
        return count;
    }
    void Clear() { m_Messages.clear(); }

private:
    static void Callback(const char* message, const char*, int)
    {
        if (s_Active != nullptr)
            s_Active->m_Messages.push_back(message);
    }

    static inline LogCapture* s_Active = nullptr;
    std::vector<std::string> m_Messages;
    FILE* m_Console;
};
