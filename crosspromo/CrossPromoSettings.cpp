/*
 * Loads the deployment settings at the first GetCrossPromoSettings call and keeps them in
 * s_Settings. The file's text goes from ReadSettingsFile to ParseCrossPromoSettings, which writes
 * over the built-in defaults; a failure of either step becomes a reason text and a single warning.
 * The two setters replace or drop the kept object, and a dropped one is loaded again at the next
 * use.
 */
#include "crosspromo/CrossPromoSettings.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "Runtime/Utilities/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace
{
// Null means not loaded yet.
std::unique_ptr<CrossPromoSettings> s_Settings;

// A key that is absent or not a string leaves r_value untouched, which is how the defaults
// survive.
void Take(const nlohmann::json& object, const char* key, std::string& r_value)
{
    auto found = object.find(key);
    if (found != object.end() && found->is_string())
        r_value = found->get<std::string>();
}

// SetCrossPromoSettingsPath's file; empty for settings.json in the data
// folder.
std::string& SettingsPathOverride()
{
    static std::string path;
    return path;
}

std::string SettingsPath()
{
    if (!SettingsPathOverride().empty())
        return SettingsPathOverride();
    return GetBundlePath() + "/Data/settings.json";
}
} // namespace

bool ParseCrossPromoSettings(const std::string& text, CrossPromoSettings& r_settings)
{
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
    // next.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return false;
    auto section = root.find("crossPromotion");
    // An object without the section still counts as success, so the defaults stay and no warning
    // is logged.
    if (section == root.end() || !section->is_object())
        return true;
    Take(*section, "feedHost", r_settings.feedHost);
    Take(*section, "bundleIdentifier", r_settings.bundleIdentifier);
    Take(*section, "socialSite", r_settings.socialSite);
    Take(*section, "socialLoginSite", r_settings.socialLoginSite);
    Take(*section, "makerPage", r_settings.makerPage);
    Take(*section, "makerPageId", r_settings.makerPageId);
    Take(*section, "appScheme", r_settings.appScheme);
    return true;
}

namespace
{
// The settings file's text; empty, with why, when it gives none.
std::string ReadSettingsFile(const std::string& path, std::string& why)
{
    // The kind of file is checked before opening, as opening a folder may succeed and opening a
    // pipe would wait for a writer.
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
    {
        why = errno == ENOENT ? "there is no such file" : "it cannot be read (" + std::string(std::strerror(errno)) + ")";
        return std::string();
    }
    if (S_ISDIR(info.st_mode))
    {
        why = "it is a folder, not a file";
        return std::string();
    }
    if (!S_ISREG(info.st_mode))
    {
        why = "it is not a regular file";
        return std::string();
    }
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    if (!file.is_open() || file.bad())
    {
        why = "it cannot be read (" + std::string(std::strerror(errno)) + ")";
        return std::string();
    }
    // Blank text gets its own reason here; the caller judges success by why, not by the returned
    // text.
    if (text.str().find_first_not_of(" \t\r\n") == std::string::npos)
        why = "it is empty";
    return text.str();
}
} // namespace

const CrossPromoSettings& GetCrossPromoSettings()
{
    if (s_Settings)
        return *s_Settings;
    // Stored before the file is read, so a failed read leaves the defaults in place and is neither
    // retried nor warned about at each call. The returned reference lasts until one of the setters
    // is called.
    s_Settings = std::make_unique<CrossPromoSettings>();
    const std::string path = SettingsPath();
    std::string why;
    const std::string text = ReadSettingsFile(path, why);
    if (why.empty() && !ParseCrossPromoSettings(text, *s_Settings))
        why = "it is not a JSON object";
    if (!why.empty())
        WarningString(("Cross-promotion: no settings: the settings file " + path + " is not used, " + why +
                       "; the defaults are used")
                          .c_str());
    return *s_Settings;
}

void SetCrossPromoSettings(const CrossPromoSettings* settings)
{
    if (settings != nullptr)
        s_Settings = std::make_unique<CrossPromoSettings>(*settings);
    else
        s_Settings.reset();
}

void SetCrossPromoSettingsPath(const std::string& path)
{
    SettingsPathOverride() = path;
    // Also drops settings given through SetCrossPromoSettings.
    s_Settings.reset();
}
