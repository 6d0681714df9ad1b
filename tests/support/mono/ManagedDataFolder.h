// The application folder of a test program that starts the managed runtime:
// a new temporary folder holding Data/Managed with copies of the program's
// script assemblies (and their debug symbols where they were built with
// them), the way the player finds them. Used by every test program that
// hosts the runtime, so each one only names its assemblies.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

namespace managedtest
{
class ManagedDataFolder
{
public:
    // Makes /tmp/<prefix>-XXXXXX/Data/Managed and copies the assemblies into
    // it. False when the folder cannot be made or an assembly not copied.
    bool Create(const char* prefix, std::initializer_list<const char*> assemblies)
    {
        namespace fs = std::filesystem;
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return false;
        m_Root = pattern;
        m_Data = m_Root + "/Data";
        m_Managed = m_Data + "/Managed";
        std::error_code error;
        fs::create_directories(m_Managed, error);
        if (error)
            return false;
        for (const char* assembly : assemblies)
        {
            const fs::path source(assembly);
            fs::copy_file(source, fs::path(m_Managed) / source.filename(), fs::copy_options::overwrite_existing,
                          error);
            if (error)
                return false;
            const fs::path symbols(std::string(assembly) + ".mdb");
            if (fs::exists(symbols, error))
                fs::copy_file(symbols, fs::path(m_Managed) / symbols.filename(), fs::copy_options::overwrite_existing,
                              error);
        }
        return true;
    }

    // Removes the whole folder; nothing when it was never made.
    void Remove()
    {
        if (m_Root.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
        m_Root.clear();
    }

    const std::string& Root() const { return m_Root; }
    const std::string& DataFolder() const { return m_Data; }
    const std::string& ManagedFolder() const { return m_Managed; }

private:
    std::string m_Root;
    std::string m_Data;
    std::string m_Managed;
};
} // namespace managedtest
