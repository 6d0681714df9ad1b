// Helpers of the device-layer tests: console capture and temporary folders.
#pragma once

#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Everything written to the engine console (plain lines and log reports)
// while the object lives.
class ConsoleText
{
public:
    ConsoleText() : m_Buffer(nullptr), m_Length(0), m_Stream(open_memstream(&m_Buffer, &m_Length))
    {
        SetConsoleStream(m_Stream);
    }
    ~ConsoleText()
    {
        SetConsoleStream(nullptr);
        std::fclose(m_Stream);
        std::free(m_Buffer);
    }
    ConsoleText(const ConsoleText&) = delete;
    ConsoleText& operator=(const ConsoleText&) = delete;

    std::string Text()
    {
        std::fflush(m_Stream);
        return std::string(m_Buffer, m_Length);
    }
    int Count(const std::string& part)
    {
        const std::string text = Text();
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }

private:
    char* m_Buffer;
    size_t m_Length;
    FILE* m_Stream;
};

// A fresh folder under /tmp, removed with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        char pattern[] = "/tmp/devicelayer-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_Path = made != nullptr ? made : "";
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string File(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};
