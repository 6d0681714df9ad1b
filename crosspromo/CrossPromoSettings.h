// The cross-promotion module's deployment settings: the maker's feed host,
// this build's bundle identifier and the social network's addresses.
//
// They are the object "crossPromotion" of the deployment settings file:
// the file the program names (its ARCADE_SETTINGS, for tests) through
// SetCrossPromoSettingsPath, else settings.json in the data folder (written there from data/settings.json
// when the data is built). A missing file, a folder or an empty file in its place, a file that is not JSON or
// a missing key leaves that key at its default below, with one warning in the log that names the file and
// the reason.
//
//   "crossPromotion": {
//     "feedHost": "https://feeds.arcade.example",   feed file and product lists
//     "bundleIdentifier": "com.example.arcade",     key of the feed file
//     "socialSite": "https://www.facebook.com",     web site and its like page
//     "socialLoginSite": "https://m.facebook.com",  where the login cookies live
//     "makerPage": "https://www.facebook.com/...",  the page the like box likes
//     "makerPageId": "123",                         its numeric identifier
//     "appScheme": "fb://"                          the social network's app
//   }
#pragma once

#include <string>

struct CrossPromoSettings
{
    std::string feedHost = "https://feeds.arcade.example";
    std::string bundleIdentifier = "com.example.arcade";
    std::string socialSite = "https://www.facebook.com";
    std::string socialLoginSite = "https://m.facebook.com";
    std::string makerPage = "https://www.facebook.com/arcade.example";
    std::string makerPageId = "100000000000001";
    std::string appScheme = "fb://";
};

// Parses settings text; keys that are absent or not texts keep their
// defaults. False (the defaults kept) when the text is not a JSON object.
bool ParseCrossPromoSettings(const std::string& text, CrossPromoSettings& r_settings);

// The settings in use: read once from the file described above.
const CrossPromoSettings& GetCrossPromoSettings();
// Replaces them (tests), or, with null, reads the file again at the next use.
void SetCrossPromoSettings(const CrossPromoSettings* settings);
// The settings file to read in place of settings.json in the data folder;
// empty, the default, goes back to that one. The file is read at the next
// use.
void SetCrossPromoSettingsPath(const std::string& path);
