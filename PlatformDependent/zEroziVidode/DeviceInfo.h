// Small device queries and settings: device generation, system language,
// device and system texts, screen dots per inch, the application's folders,
// network reachability, the idle timer and the backup-exclusion mark.
//
// The clock (PlatformGetTimeSinceStartup), the processor count
// (GetProcessorCount), the bundle, documents and caches folders live in
// DeviceBase (PlatformTime.h, PlatformSystem.h, PlatformFolders.h); the
// functions here that answer the same questions call them.
//
// Each query that asks the system caches its answer on first use; the pure
// rules beneath them (machine text to generation, language text to code,
// interface list to reachability) are exposed for tests.
#pragma once

#include <string>

struct ifaddrs;

// Device generation codes. The rule table maps the machine identifiers of the
// phones and tablets the game knows; any other machine, Linux's among them,
// is 0.
enum DeviceGeneration
{
    kDeviceUnknown = 0,
    kDeviceIPhone = 1,
    kDeviceIPhone3G = 2,
    kDeviceIPhone3GS = 3,
    kDeviceIPodTouch1 = 4,
    kDeviceIPodTouch2 = 5,
    kDeviceIPodTouch3 = 6,
    kDeviceIPad1 = 7,
    kDeviceIPhone4 = 8,
    kDeviceIPodTouch4 = 9,
    kDeviceIPad2 = 10,
    kDeviceIPhone4S = 11,
    kDeviceIPad3 = 12,
    kDeviceIPhone5 = 13,
    kDeviceIPodTouch5 = 14,
    kDeviceIPhoneUnknown = 10001,
    kDeviceIPadUnknown = 10002,
    kDeviceIPodUnknown = 10003,
};

// The generation of a machine identifier.
int DeviceGenerationFromMachine(const std::string& machine);
// This machine's identifier (uname's machine field) through the table,
// computed once.
int GetDeviceGeneration();

enum { kSystemLanguageDefault = 40 };
// The language code of a language text ("en_GB.UTF-8", "pt-BR"): its first
// two letters, ignoring case, through the language table; 40 when they match
// nothing or the text is shorter.
int SystemLanguageFromText(const std::string& language);
// The first preferred language of the environment: the first entry of
// $LANGUAGE (a colon-separated list), else $LC_ALL, else $LANG; empty values
// are skipped. Empty when none is set.
std::string PreferredLanguageFromEnvironment(const char* language, const char* lcAll, const char* lang);
// SystemLanguageFromText of this process's preferred language, computed once.
int GetSystemLanguage();

// Device and system texts, fetched once: the host name, the kernel release,
// the kernel name and the machine identifier.
std::string GetDeviceName();
std::string GetSystemVersionText();
std::string GetSystemName();
std::string GetDeviceModel();

// The hardware processor count (GetProcessorCount of DeviceBase).
int GetSystemProcessorCount();

// 130 for tablets (machine identifiers beginning "iPad"), else 160, times the
// screen scale.
float ScreenDPIForMachine(const std::string& machine, float scale);
// The desktop screen has scale 1.
float GetScreenDPI();

// Stores the screen size in the screen manager (when one exists).
void SetScreenManagerSize(int width, int height);

// The user folders by their directory codes: 13 caches, 5 library,
// 9 documents; empty for any other code or when no base folder is known.
// Caches and documents are DeviceBase's folders; the library folder is
// $XDG_DATA_HOME/<app>/Library.
enum
{
    kUserDirectoryLibrary = 5,
    kUserDirectoryDocuments = 9,
    kUserDirectoryCaches = 13,
};
std::string GetUserDirectoryPath(int directory);
std::string GetCachesDirectoryPath();
std::string GetLibraryDirectoryPath();
std::string GetDocumentsDirectoryPath();

// Reachability: 2 when an interface other than loopback is up and has an
// IPv4 or IPv6 address, else 0. (1, reachable over a carrier network, has no
// Linux source and never occurs.) When the reachability setting (the
// program's DUZAD_REACHABILITY) is 0, 1 or 2, GetInternetReachability answers
// that instead, so tests take the online and the offline paths on any
// machine; another value is reported once and ignored.
enum
{
    kNotReachable = 0,
    kReachableViaCarrierDataNetwork = 1,
    kReachableViaLocalAreaNetwork = 2,
};
int ReachabilityFromInterfaces(const ifaddrs* interfaces);
int GetInternetReachability();
// The reachability the setting's text sets: 0, 1 or 2, else -1.
int ReachabilityFromSetting(const char* text);
// The setting's text; empty, the default, lets the interfaces answer.
void SetReachabilitySetting(const std::string& setting);
// The setting as it was last set (empty: none).
std::string GetReachabilitySetting();

// The idle timer dims and locks the screen when nothing happens; disabled,
// the screen stays awake. Maps to SDL's screen saver when SDL's video is
// running; the state is kept either way.
void SetIdleTimerEnabled(bool allowed);
bool IsIdleTimerEnabled();

// The system version the game compares against: the stand-in "6.0".
extern const char* const kStandInSystemVersion;
// Numeric comparison of dotted version texts ("4.10" is above "4.9").
int CompareVersionTexts(const std::string& a, const std::string& b);
// True when the stand-in system version is at least lowest and below limit.
bool IsSystemVersionInRange(const char* lowest, const char* limit);

// There is no backup service to exclude files from: answers 0 and touches
// nothing.
int SetExcludeFromBackup(const char* path);

// Kept for whoever needs the main window later; nothing reads it yet.
void RecordMainWindow(void* window);
void* GetRecordedMainWindow();

// Forgets every cached answer and the idle-timer state (tests).
void ResetDeviceInfoCachesForTests();
