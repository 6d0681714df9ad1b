/*
 * Keeps one borrowed pointer to the installed services and answers with a default object, built on
 * first use, while it is null.
 */
#include "Runtime/Misc/SettingsServices.h"

#include "Runtime/BaseClasses/GameManager.h"

namespace
{
SettingsServices* s_Installed = nullptr;
} // namespace

bool SettingsServices::IsWorldRunning()
{
    return ::IsWorldRunning();
}

SettingsServices& GetSettingsServices()
{
    static SettingsServices defaults;
    return s_Installed != nullptr ? *s_Installed : defaults;
}

void SetSettingsServices(SettingsServices* services)
{
    s_Installed = services;
}
