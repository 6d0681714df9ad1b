/*
 * Identifies the GL driver, derives renderer flags and a video-memory estimate from what it finds,
 * and answers extension queries. FillDeviceCapsIdentification must run before FillRendererFlags,
 * which searches the renderer string it stores. Extension queries share one cached string that
 * belongs to the context it was read from, so a context change calls for ForgetGLExtensions.
 */
#include "Runtime/GfxDevice/opengles/GLESCaps.h"

#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/ScreenManagerIPhone.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
std::string s_Extensions;
bool s_ExtensionsFetched = false;

std::string ReadGLString(GLenum name)
{
    // The entry is null while the empty function table is installed, so it is tested before the
    // call.
    const GLubyte* text = GL().GetString != nullptr ? GL().GetString(name) : nullptr;
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string("<unknown>");
}

bool RendererContains(const DeviceCaps& caps, const char* word)
{
    // The search is case-sensitive, and the "<unknown>" fallback matches none of the names looked
    // for.
    return caps.rendererString.find(word) != std::string::npos;
}
} // namespace

void FillDeviceCapsIdentification(DeviceCaps& caps)
{
    caps.vendorID = 0;
    caps.rendererID = 0;
    caps.rendererString = ReadGLString(GL_RENDERER);
    caps.vendorString = ReadGLString(GL_VENDOR);
    caps.versionString = ReadGLString(GL_VERSION);
    caps.driverVersionString = caps.versionString;
    PrintConsole("Renderer: %s\n", caps.rendererString.c_str());
    PrintConsole("Vendor:   %s\n", caps.vendorString.c_str());
    PrintConsole("Version:  %s\n", caps.versionString.c_str());
    const GLubyte* extensions = GL().GetString != nullptr ? GL().GetString(GL_EXTENSIONS) : nullptr;
    PrintConsole("%s\n", extensions != nullptr ? reinterpret_cast<const char*>(extensions)
                                               : "glGetString(GL_EXTENSIONS) - failure");
    caps.estimatedVideoMemoryMB = float(EstimateVideoMemoryMB(GetPhysicalMemoryMB()));
}

void FillRendererFlags(DeviceCaps& caps)
{
    caps.isPowerVR = RendererContains(caps, "PowerVR");
    caps.isAdreno = RendererContains(caps, "Adreno");
    caps.isPowerVROrAdreno = caps.isPowerVR || caps.isAdreno;
    caps.isMali = RendererContains(caps, "Mali");
    caps.isMali2 = caps.isMali;
    caps.needsColorMaskWorkaround = GetDeviceGeneration() == 10 && IsSystemVersionInRange("4.3", "5.0");
}

int EstimateVideoMemoryMB(int physicalMB)
{
    if (physicalMB <= 0)
        return 0;
    // 64-bit arithmetic lets the doubling pass 2^30 without overflow.
    long long ceiling = 1;
    while (ceiling < physicalMB)
        ceiling <<= 1;
    const long long m = physicalMB;
    // With 768 MB the ceiling is 1024, the spare min(256, 256) and the result max(48, 256) = 256.
    // With 1000 MB the spare is only 24, so 1000 / 16 = 62 wins.
    const long long spare = std::min(ceiling - m, ceiling / 4);
    return int(std::max(m / 16, spare));
}

bool ExtensionListContains(const char* extensions, const char* name)
{
    if (extensions == nullptr || name == nullptr || name[0] == '\0' || std::strchr(name, ' ') != nullptr)
        return false;
    const size_t length = std::strlen(name);
    const char* search = extensions;
    while (const char* hit = std::strstr(search, name))
    {
        // The start is tested first, so hit[-1] is not read in front of the string.
        const bool startsWord = hit == extensions || hit[-1] == ' ';
        const char end = hit[length];
        if (startsWord && (end == '\0' || end == ' '))
            return true;
        // A hit inside a longer word does not end the search: "GL_A" is rejected in "GL_AB GL_A"
        // at first and found at the end.
        search = hit + 1;
    }
    return false;
}

bool HasGLExtension(const char* name)
{
    if (!s_ExtensionsFetched)
    {
        const GLubyte* text = GL().GetString != nullptr ? GL().GetString(GL_EXTENSIONS) : nullptr;
        // A failed read leaves the fetched flag false, so failure is not cached.
        if (text == nullptr)
            return false;
        s_Extensions = reinterpret_cast<const char*>(text);
        s_ExtensionsFetched = true;
    }
    return ExtensionListContains(s_Extensions.c_str(), name);
}

void ForgetGLExtensions()
{
    s_Extensions.clear();
    s_ExtensionsFetched = false;
}
