#include "crosspromo/CrossPromoSettings.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "Runtime/Utilities/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <sstream>

namespace
{
std::unique_ptr<CrossPromoSettings> s_Settings;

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
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return false;
    auto section = root.find("crossPromotion");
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

const CrossPromoSettings& GetCrossPromoSettings()
{
    if (s_Settings)
        return *s_Settings;
    s_Settings = std::make_unique<CrossPromoSettings>();
    const std::string path = SettingsPath();
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    if (!file.is_open() || !ParseCrossPromoSettings(text.str(), *s_Settings))
        WarningString(("Cross-promotion: no settings in '" + path + "'; the defaults are used").c_str());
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
    s_Settings.reset();
}
