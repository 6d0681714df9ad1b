/*
 * Answers device, language, folder and network queries by feeding small pure rules with what the
 * system reports. The generation, the language and the device texts are kept in one Caches object
 * behind its lock, so a changed host name or language variable goes unseen once answered, until
 * the caches are reset. Reachability keeps only its setting, under a separate lock, and otherwise
 * lists the interfaces on each call. Folder queries go straight to DeviceBase and are not cached
 * here.
 */
#include "PlatformDependent/zEroziVidode/DeviceInfo.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformSystem.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Utilities/Log.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

// IsSystemVersionInRange compares against this fixed text, whereas GetSystemVersionText reports
// the kernel release.
const char* const kStandInSystemVersion = "6.0";

namespace
{
// One row of the table DeviceGenerationFromMachine walks. The comma at the end of a prefix
// matters: "iPhone3," matches "iPhone3,1" but not "iPhone31,1".
struct GenerationRule
{
    const char* name;
    int code;
};

// In order; a name ending in a comma matches as a prefix, the others exactly.
const GenerationRule kGenerationRules[] = {
    {"iPhone1,1", kDeviceIPhone},     {"iPhone1,2", kDeviceIPhone3G},   {"iPhone2,1", kDeviceIPhone3GS},
    {"iPhone3,", kDeviceIPhone4},     {"iPhone4,", kDeviceIPhone4S},    {"iPhone5,", kDeviceIPhone5},
    {"iPod1,1", kDeviceIPodTouch1},   {"iPod2,1", kDeviceIPodTouch2},   {"iPod3,1", kDeviceIPodTouch3},
    {"iPod4,1", kDeviceIPodTouch4},   {"iPod5,", kDeviceIPodTouch5},    {"iPad1,1", kDeviceIPad1},
    {"iPad2,", kDeviceIPad2},         {"iPad3,", kDeviceIPad3},
};

struct LanguageRule
{
    const char* code;
    int language;
};

// Codes must be lower case, because SystemLanguageFromText lowers its input before comparing. No
// code appears twice, so row order does not affect the answer; different codes may share a number,
// as "he" and "iw" share 17.
const LanguageRule kLanguageRules[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31}, {"cs", 7},
    {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
    {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
    {"lv", 24}, {"lt", 25}, {"no", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31}, {"sk", 32},
    {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};

bool StartsWith(const std::string& text, const char* prefix)
{
    // compare stops at the end of a short text, so "iP" against "iPhone" is simply unequal and
    // nothing is read past the end.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// State shared by the cached queries, the idle timer and the main window. Each access to the other
// fields is made with lock held.
struct Caches
{
    std::mutex lock;
    // A separate flag is needed because 0 is a real answer, kDeviceUnknown, and could not mark an
    // empty cache.
    bool hasGeneration = false;
    int generation = 0;
    // -1 means not asked yet; the language table and the default hold only values from 0 up.
    int language = -1;
    std::string deviceName, systemVersion, systemName, deviceModel;
    bool idleTimerEnabled = true;
    void* mainWindow = nullptr;
};

Caches& GetCaches()
{
    // Never deleted, so the object stays usable for code that runs while statics are being
    // destroyed at exit.
    static Caches* caches = new Caches();
    return *caches;
}

enum UnameField
{
    kUnameSysname,
    kUnameRelease,
    kUnameMachine,
};

std::string UnameText(UnameField field)
{
    struct utsname names;
    if (uname(&names) != 0)
        return std::string();
    switch (field)
    {
    case kUnameSysname:
        return names.sysname;
    case kUnameRelease:
        return names.release;
    case kUnameMachine:
        return names.machine;
    }
    return std::string();
}

std::string HostName()
{
    char buffer[256];
    if (gethostname(buffer, sizeof buffer) != 0)
        return std::string();
    // A name cut to fit the buffer may come without a terminator, so the last byte is forced to
    // zero.
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

// The cached-text rule: an empty cache means not fetched yet.
std::string CachedText(std::string Caches::*slot, std::string (*fetch)())
{
    Caches& caches = GetCaches();
    std::lock_guard<std::mutex> guard(caches.lock);
    // A failed fetch returns an empty text, so the next call tries again. The fetch runs with the
    // lock held and must not call a function that takes it, as std::mutex is not recursive.
    if ((caches.*slot).empty())
        caches.*slot = fetch();
    return caches.*slot;
}

// Leading decimal number of a version component; non-digits end it.
long VersionNumberAt(const std::string& text, size_t& position)
{
    long value = 0;
    while (position < text.size() && std::isdigit((unsigned char)text[position]))
    {
        // Once the value reaches 100000000 further digits are consumed but not added, which caps
        // the result at 999999999 and keeps it within a 32-bit long.
        if (value < 100000000)
            value = value * 10 + (text[position] - '0');
        ++position;
    }
    // Skips whatever follows the digits up to the dot: "4b2.7" gives 4 and then, on the next call,
    // 7.
    while (position < text.size() && text[position] != '.')
        ++position;
    if (position < text.size())
        ++position; // past the dot
    return value;
}
} // namespace

int DeviceGenerationFromMachine(const std::string& machine)
{
    for (const GenerationRule& rule : kGenerationRules)
    {
        const size_t length = std::strlen(rule.name);
        const bool prefix = rule.name[length - 1] == ',';
        if (prefix ? StartsWith(machine, rule.name) : machine == rule.name)
            return rule.code;
    }
    // The family checks must follow the table, since known machines begin with the same words.
    // "iPhone9,1" matches no row and ends here as kDeviceIPhoneUnknown.
    if (StartsWith(machine, "iPhone"))
        return kDeviceIPhoneUnknown;
    if (StartsWith(machine, "iPad"))
        return kDeviceIPadUnknown;
    if (StartsWith(machine, "iPod"))
        return kDeviceIPodUnknown;
    return kDeviceUnknown;
}

int GetDeviceGeneration()
{
    Caches& caches = GetCaches();
    std::lock_guard<std::mutex> guard(caches.lock);
    if (!caches.hasGeneration)
    {
        // If uname fails the text is empty, which maps to kDeviceUnknown, and that answer is
        // cached too.
        caches.generation = DeviceGenerationFromMachine(UnameText(kUnameMachine));
        caches.hasGeneration = true;
    }
    return caches.generation;
}

int SystemLanguageFromText(const std::string& language)
{
    if (language.size() < 2)
        return kSystemLanguageDefault;
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for bytes above 127. "EN" and "en_GB.UTF-8" both reach 10, while "POSIX" becomes "po",
    // matches no row and gives 40.
    const char first = char(std::tolower((unsigned char)language[0]));
    const char second = char(std::tolower((unsigned char)language[1]));
    for (const LanguageRule& rule : kLanguageRules)
        if (rule.code[0] == first && rule.code[1] == second)
            return rule.language;
    return kSystemLanguageDefault;
}

std::string PreferredLanguageFromEnvironment(const char* language, const char* lcAll, const char* lang)
{
    if (language != nullptr && language[0] != '\0')
    {
        const char* colon = std::strchr(language, ':');
        std::string first = colon != nullptr ? std::string(language, colon) : std::string(language);
        // "de:en" yields "de"; a list that starts with a colon, such as ":de", has an empty first
        // entry and falls through to the next variable.
        if (!first.empty())
            return first;
    }
    if (lcAll != nullptr && lcAll[0] != '\0')
        return lcAll;
    if (lang != nullptr && lang[0] != '\0')
        return lang;
    return std::string();
}

int GetSystemLanguage()
{
    Caches& caches = GetCaches();
    std::lock_guard<std::mutex> guard(caches.lock);
    // The default of 40 is cached like any other answer, so variables set after the first call
    // have no effect.
    if (caches.language == -1)
        caches.language = SystemLanguageFromText(
            PreferredLanguageFromEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LANG")));
    return caches.language;
}

std::string GetDeviceName()
{
    return CachedText(&Caches::deviceName, HostName);
}

std::string GetSystemVersionText()
{
    // The lambda captures nothing, which lets it convert to the plain function pointer CachedText
    // takes.
    return CachedText(&Caches::systemVersion, [] { return UnameText(kUnameRelease); });
}

std::string GetSystemName()
{
    return CachedText(&Caches::systemName, [] { return UnameText(kUnameSysname); });
}

std::string GetDeviceModel()
{
    return CachedText(&Caches::deviceModel, [] { return UnameText(kUnameMachine); });
}

int GetSystemProcessorCount()
{
    return GetProcessorCount();
}

float ScreenDPIForMachine(const std::string& machine, float scale)
{
    return (StartsWith(machine, "iPad") ? 130.0f : 160.0f) * scale;
}

float GetScreenDPI()
{
    return ScreenDPIForMachine(GetDeviceModel(), 1.0f);
}

void SetScreenManagerSize(int width, int height)
{
    // Without a screen manager the size is dropped, not kept for later.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->StoreScreenSize(width, height);
}

std::string GetUserDirectoryPath(int directory)
{
    switch (directory)
    {
    case kUserDirectoryCaches:
        return GetCachesPath();
    case kUserDirectoryDocuments:
        return GetDocumentsPath();
    case kUserDirectoryLibrary:
    {
        // Beside the documents folder: <data home>/<app>/Library.
        const std::string documents = GetDocumentsPath();
        // "/data/arcade-collection/Documents" is cut to "/data/arcade-collection" before
        // "/Library" is added. An empty documents path has no slash and gives an empty answer.
        const size_t slash = documents.rfind('/');
        if (slash == std::string::npos)
            return std::string();
        return documents.substr(0, slash) + "/Library";
    }
    default:
        return std::string();
    }
}

std::string GetCachesDirectoryPath()
{
    return GetUserDirectoryPath(kUserDirectoryCaches);
}

std::string GetLibraryDirectoryPath()
{
    return GetUserDirectoryPath(kUserDirectoryLibrary);
}

std::string GetDocumentsDirectoryPath()
{
    return GetUserDirectoryPath(kUserDirectoryDocuments);
}

int ReachabilityFromInterfaces(const ifaddrs* interfaces)
{
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
    {
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        // getifaddrs may list an interface without an address, so this test has to come before the
        // family is read.
        if (entry->ifa_addr == nullptr)
            continue;
        const int family = entry->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6)
            return kReachableViaLocalAreaNetwork;
    }
    return kNotReachable;
}

int ReachabilityFromSetting(const char* text)
{
    // The tests run left to right, so text[1] is read only once text[0] is known to be a digit and
    // not the terminator. "2" passes, while "" and "12" are refused.
    if (text == nullptr || text[0] < '0' || text[0] > '2' || text[1] != '\0')
        return -1;
    return text[0] - '0';
}

namespace
{
// Guards the setting alone. ResetDeviceInfoCachesForTests does not touch the setting, so a test
// that changes it must put it back itself.
std::mutex s_ReachabilityLock;
std::string& ReachabilitySetting()
{
    // Built on first use, so the setting can be stored even from another file's static
    // initialiser.
    static std::string setting;
    return setting;
}
} // namespace

void SetReachabilitySetting(const std::string& setting)
{
    std::lock_guard<std::mutex> guard(s_ReachabilityLock);
    ReachabilitySetting() = setting;
}

std::string GetReachabilitySetting()
{
    std::lock_guard<std::mutex> guard(s_ReachabilityLock);
    return ReachabilitySetting();
}

int GetInternetReachability()
{
    std::string setting;
    {
        std::lock_guard<std::mutex> guard(s_ReachabilityLock);
        // Works on a copy so that the lock is not held while logging or listing interfaces.
        setting = ReachabilitySetting();
    }
    if (!setting.empty())
    {
        const int answer = ReachabilityFromSetting(setting.c_str());
        if (answer >= 0)
            return answer;
        // The flag lasts for the whole process: a second, different bad value is ignored without
        // another warning.
        static std::once_flag reported;
        std::call_once(reported, [] {
            WarningString("DUZAD_REACHABILITY takes 0, 1 or 2; the network interfaces answer instead");
        });
    }
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return kNotReachable;
    const int answer = ReachabilityFromInterfaces(interfaces);
    // The list belongs to this function and is freed only after the answer has been drawn from it.
    freeifaddrs(interfaces);
    return answer;
}

void SetIdleTimerEnabled(bool allowed)
{
    Caches& caches = GetCaches();
    {
        // The inner scope releases the lock before SDL is called.
        std::lock_guard<std::mutex> guard(caches.lock);
        caches.idleTimerEnabled = allowed;
    }
    // SDL's screen-saver switch only exists while its video part runs; the
    // shell applies the kept state when it starts video (IsIdleTimerEnabled).
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        if (allowed)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }
}

bool IsIdleTimerEnabled()
{
    Caches& caches = GetCaches();
    std::lock_guard<std::mutex> guard(caches.lock);
    return caches.idleTimerEnabled;
}

int CompareVersionTexts(const std::string& a, const std::string& b)
{
    size_t pa = 0, pb = 0;
    // Runs until both texts are used up, with a missing component read as 0. "6" equals "6.0", and
    // "6.0" is below "6.0.1" because the third pair is 0 against 1.
    while (pa < a.size() || pb < b.size())
    {
        const long va = VersionNumberAt(a, pa);
        const long vb = VersionNumberAt(b, pb);
        if (va != vb)
            return va < vb ? -1 : 1;
    }
    return 0;
}

bool IsSystemVersionInRange(const char* lowest, const char* limit)
{
    const std::string version = kStandInSystemVersion;
    // The lower bound is included and the upper one is not: "5.0" to "7.0" holds for 6.0, "5.0" to
    // "6.0" does not. A null bound reads as version 0, so a null lowest excludes nothing and a
    // null limit gives false.
    return CompareVersionTexts(version, lowest != nullptr ? lowest : "") >= 0 &&
           CompareVersionTexts(version, limit != nullptr ? limit : "") < 0;
}

int SetExcludeFromBackup(const char*)
{
    return 0;
}

void RecordMainWindow(void* window)
{
    Caches& caches = GetCaches();
    std::lock_guard<std::mutex> guard(caches.lock);
    // Only the pointer is kept; it is neither used nor freed here, so the window's lifetime stays
    // with the caller.
    caches.mainWindow = window;
}

void* GetRecordedMainWindow()
{
    Caches& caches = GetCaches();
    std::lock_guard<std::mutex> guard(caches.lock);
    return caches.mainWindow;
}

void ResetDeviceInfoCachesForTests()
{
    Caches& caches = GetCaches();
    std::lock_guard<std::mutex> guard(caches.lock);
    caches.hasGeneration = false;
    caches.generation = 0;
    caches.language = -1;
    caches.deviceName.clear();
    caches.systemVersion.clear();
    caches.systemName.clear();
    caches.deviceModel.clear();
    // Only the kept state goes back to its default; SDL's screen saver is left as it was.
    caches.idleTimerEnabled = true;
    caches.mainWindow = nullptr;
}
