// Test helper: sends the engine console to a temporary file for the lifetime
// of the object, so a test can compare the exact bytes written.
#pragma once

#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <string>
#include <unistd.h>

class ConsoleCapture
{
public:
    ConsoleCapture() : m_File(std::tmpfile()) { SetConsoleStream(m_File); }
    ~ConsoleCapture()
    {
        SetConsoleStream(nullptr);
        if (m_File != nullptr)
            std::fclose(m_File);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Everything written so far.
    std::string Text() const
    {
        std::string text;
        if (m_File == nullptr)
            return text;
        std::fflush(m_File);
        const long end = std::ftell(m_File);
        text.resize(size_t(end));
        std::rewind(m_File);
        const size_t read = std::fread(text.data(), 1, text.size(), m_File);
        text.resize(read);
        std::fseek(m_File, 0, SEEK_END);
        return text;
    }

    // Forgets what was written so far.
    void Clear()
    {
        if (m_File == nullptr)
            return;
        std::fflush(m_File);
        if (ftruncate(fileno(m_File), 0) == 0)
            std::rewind(m_File);
    }

    // How often needle occurs in the text.
    int Count(const std::string& needle) const
    {
        const std::string text = Text();
        int count = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
            ++count;
        return count;
    }

private:
    FILE* m_File;
};
