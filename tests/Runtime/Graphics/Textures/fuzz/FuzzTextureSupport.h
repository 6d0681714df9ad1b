// Shared set-up of the texture fuzz targets: the texture classes
// registered once, no graphics device (nothing is uploaded), a quiet console.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>

namespace texturefuzz
{
inline void SetUpOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static FILE* quiet = std::fopen("/dev/null", "w");
    SetConsoleStream(quiet);
    Object::RecordMainThread();
    RegisterMaximumClassID(221);
    RegisterClassCallbacks(NamedObject::kClassID, NamedObject::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Texture::kClassID, Texture::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Texture2D::kClassID, Texture2D::RegisterClass, nullptr, nullptr);
    Object::InitializeAllClasses();
}
} // namespace texturefuzz
