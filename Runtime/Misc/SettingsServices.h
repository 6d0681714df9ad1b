// What the settings managers use of the preference store, the graphics
// device, the textures and the level-of-detail manager. The engine installs
// an implementation once those exist; without one the defaults below apply
// (no stored preferences, no linear rendering, no level-of-detail manager,
// texture limits ignored). Tests install recording fakes.
#pragma once

#include <string>

class SettingsServices
{
public:
    virtual ~SettingsServices() = default;

    // The integer preference of key, or defaultValue when none is stored.
    virtual int GetPreferenceInt(const std::string& key, int defaultValue) { return defaultValue; }
    // Whether the graphics device can render in linear colour space.
    virtual bool SupportsLinearRendering() { return false; }
    // The global anisotropic filtering mode of textures.
    virtual void SetAnisoLimit(int mode) {}
    // The global mip limit of textures; textures reload when it changes.
    virtual void SetMasterTextureLimit(int limit) {}
    // The level-of-detail manager's settings; nothing to set while it does
    // not exist.
    virtual bool HasLODManager() { return false; }
    virtual void SetLODBias(float bias) {}
    virtual void SetMaximumLODLevel(int level) {}
    // Whether the world is running (play mode in the player: always).
    virtual bool IsWorldRunning();
};

// The installed services (never null: the defaults when none is installed).
SettingsServices& GetSettingsServices();
// Installs services (not owned); null restores the defaults.
void SetSettingsServices(SettingsServices* services);
