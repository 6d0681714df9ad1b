#include "Runtime/ExportGenerated/DeviceLayerBindings.h"

#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "PlatformDependent/zEroziVidode/SendMessageQueue.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"
#include "Runtime/ExportGenerated/InputTimeRandomBindings.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/SettingsServices.h"

namespace
{
bool GetDeviceTouch(int index, ScriptingTouch& out)
{
    Touch touch;
    if (!GetTouch(index, touch))
        return false;
    out.fingerId = touch.id;
    out.position = touch.pos;
    out.deltaPosition = touch.deltaPos;
    out.deltaTime = touch.deltaTime;
    out.tapCount = touch.tapCount;
    out.phase = touch.phase;
    return true;
}

// The settings read their stored integer choices (the quality level) from
// the preferences store, and whether linear rendering is possible from the
// current graphics device (no device: it is not).
class DevicePreferenceServices : public SettingsServices
{
public:
    int GetPreferenceInt(const std::string& key, int defaultValue) override
    {
        return PlayerPrefs::GetInt(key, defaultValue);
    }
    bool SupportsLinearRendering() override { return GetGfxDevicePtr() != nullptr && GetDeviceCaps().hasSRGB; }
    void SetAnisoLimit(int mode) override { Texture::SetAnisotropyMode(mode); }
    // The live textures reload with the new number of top mips skipped.
    void SetMasterTextureLimit(int limit) override { Texture::SetTopMipSkip(limit, true); }
    // The level-of-detail table exists once its class is initialised.
    bool HasLODManager() override { return GetLODGroupTablePtr() != nullptr; }
    void SetLODBias(float bias) override
    {
        if (LODGroupTable* table = GetLODGroupTablePtr())
            table->lodBias = bias;
    }
    void SetMaximumLODLevel(int level) override
    {
        if (LODGroupTable* table = GetLODGroupTablePtr())
            table->maximumLODLevel = uint8_t(level < 0 ? 0 : (level > 255 ? 255 : level));
    }
};

DevicePreferenceServices s_Services;
} // namespace

void InstallDeviceLayerBindings()
{
    InputDeviceSource source;
    source.touchCount = &GetTouchCount;
    source.getTouch = &GetDeviceTouch;
    source.acceleration = &GetAcceleration;
    source.deviceOrientation = &GetDeviceOrientation;
    SetInputDeviceSource(source);
    SetScriptingMessageSender(&SendScriptingMessage);
    SetSettingsServices(&s_Services);
}

void UninstallDeviceLayerBindings()
{
    SetInputDeviceSource(InputDeviceSource{});
    SetScriptingMessageSender(nullptr);
    SetSettingsServices(nullptr);
}
