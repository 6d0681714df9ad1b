// The shell around the module in its tests: a 480 x 320 landscape view,
// the player's pauses and the addresses handed to the desktop recorded,
// and, after the test, the module and the shell's hooks back as they were.
#pragma once

#include "crosspromo/CrossPromoSettings.h"
#include "crosspromo/CrossPromoView.h"
#include "crosspromo/CrossSellManager.h"
#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"
#include "PlatformDependent/zEroziVidode/Services/WebView.h"

#include <string>
#include <vector>

inline void InstallFakeShell(std::vector<bool>& pauses, std::vector<std::string>& opened)
{
    GetServiceHost().setApplicationPaused = [&pauses](bool paused) { pauses.push_back(paused); };
    GetServiceHost().viewBounds = []() { return ServiceRect{0, 0, 480, 320}; };
    GetServiceHost().screenBounds = []() { return ServiceRect{0, 0, 480, 320}; };
    GetServiceHost().screenOrientation = []() { return 3; };
    SetURLOpener(
        [&opened](const std::string& url)
        {
            opened.push_back(url);
            return true;
        });
    CrossSellManager::resetSharedManager();
    ResetCrossPromoView();
}

inline void RemoveFakeShell()
{
    CrossSellManager::resetSharedManager();
    SetURLOpener(nullptr);
    SetURLSchemeHandlerQuery(nullptr);
    SetAppURLScheme("");
    ResetServiceHost();
    SetCrossPromoSettings(nullptr);
}
