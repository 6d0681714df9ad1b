/*
 * Gives the player options their starting values, registers their class and looks the object up in
 * the manager table. Two older field names are mapped onto the current ones so that data using
 * them still reads. CheckConsistency limits two of the integers to their ranges, and the getters
 * turn stored options into answers that depend on an orientation or on the device.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/Misc/SettingsServices.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

PlayerSettings::PlayerSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), AndroidProfiler(false), defaultScreenOrientation(0), targetDevice(2),
      targetPlatform(1), targetResolution(0), accelerometerFrequency(60), defaultScreenWidth(1024),
      defaultScreenHeight(768), defaultScreenWidthWeb(960), defaultScreenHeightWeb(600), m_RenderingPath(1),
      m_ActiveColorSpace(0), m_MTRendering(true), iosShowActivityIndicatorOnLoading(-1),
      androidShowActivityIndicatorOnLoading(-1), displayResolutionDialog(1), allowedAutorotateToPortrait(true),
      allowedAutorotateToPortraitUpsideDown(true), allowedAutorotateToLandscapeRight(true),
      allowedAutorotateToLandscapeLeft(true), useOSAutorotation(true), use32BitDisplayBuffer(false),
      use24BitDepthBuffer(false), defaultIsFullScreen(false), runInBackground(false), captureSingleScreen(false),
      overrideIPodMusic(false), usePlayerLog(true), m_ReservedFlag(false), xboxSkinOnGPU(true),
      xboxEnableAvatar(false), xboxEnableKinect(false), xboxEnableKinectAutoTracking(false), xboxEnableSpeech(false),
      wiiHio2Usage(-1), wiiLoadingScreenRectPlacement(0), wiiLoadingScreenBackground(1.0f, 1.0f, 1.0f, 1.0f),
      wiiLoadingScreenPeriod(1000)
{
}

void PlayerSettings::RegisterClass()
{
    // The base must be known before it is named as parent below; the check keeps a second manager
    // class from registering it again.
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "PlayerSettings", sizeof(PlayerSettings),
                          ProduceObject<PlayerSettings>, false);
}

void PlayerSettings::InitializeClass()
{
    // The new names must match the strings used in Transfer, or a value stored under the old name
    // would not reach its field.
    RegisterFieldRename("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterFieldRename("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
}

IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

void PlayerSettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    // Out-of-range values go to the nearest limit: 5 becomes 2 and -1 becomes 0.
    m_RenderingPath = std::clamp(m_RenderingPath, 0, 2);
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
}

bool PlayerSettings::GetAutoRotationAllowed(int orientation) const
{
    switch (orientation)
    {
    case kPortrait:
        return allowedAutorotateToPortrait;
    case kPortraitUpsideDown:
        return allowedAutorotateToPortraitUpsideDown;
    case kLandscapeRight:
        return allowedAutorotateToLandscapeRight;
    case kLandscapeLeft:
        return allowedAutorotateToLandscapeLeft;
    default:
        // A value such as 4 is logged and refused, so the caller still gets a usable answer.
        ErrorString("orientation out of range");
        return false;
    }
}

int PlayerSettings::GetDesiredColorSpace() const
{
    // The stored value is left alone: with 1 stored, a device without linear rendering gets 0 here
    // while the field stays 1.
    return GetSettingsServices().SupportsLinearRendering() ? m_ActiveColorSpace : 0;
}

PlayerSettings* GetPlayerSettingsPtr()
{
    // The cast is unchecked, so the slot must hold a PlayerSettings or nothing.
    return static_cast<PlayerSettings*>(GetManagerByIndexOrNull(kPlayerSettings));
}

PlayerSettings& GetPlayerSettings()
{
    return *static_cast<PlayerSettings*>(GetManagerByIndex(kPlayerSettings));
}
