// The demo's news feed: `playerdata demo` installs the feed documents and
// pictures of data/feed/ into the folder "feed" beside the Data folder, the
// documents' "@FEED@" replaced by that folder's file address, and writes
// the demo's deployment settings (data/settings.json with every edition's
// feed addresses pointing at those documents) to "settings.json" beside the
// Data folder, from which the demo installs them. The cross-promotion
// module's catalogue (data/catalogue/: the feed file, the product list and
// its icons) goes into the folder "catalogue" beside the Data folder, the
// "@FEED@" of its JSON files replaced by that folder's file address, which
// the demo settings name as the module's feed host. The cross-promotion
// module's pictures (data/crosspromo/) go into the Data folder itself, where
// the module looks for its bundle.
#pragma once

#include <string>

// feedSource: the folder of the feed's sources; catalogueSource: the
// catalogue's; settings: the deployment
// settings. On success settingsOut names the demo settings file; false with
// the reason in error.
bool InstallDemoFeed(const std::string& dataFolder, const std::string& feedSource, const std::string& catalogueSource,
                     const std::string& settings, std::string& settingsOut, std::string& error);

// Copies every folder and file of source (the cross-promotion pictures'
// bundle folders) into the Data folder, replacing earlier copies; false with
// the reason in error.
bool InstallCrossPromoPictures(const std::string& dataFolder, const std::string& source, std::string& error);
