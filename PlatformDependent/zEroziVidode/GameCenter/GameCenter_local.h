// Private parts of the game-service glue shared by its units: the managed
// records as the runtime lays them out, the main-thread callback queue and
// the helpers that turn service data into managed objects.
#pragma once

#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter.h"
#include "PlatformDependent/zEroziVidode/GameCenter/GameServiceBackend.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

typedef struct _MonoClass MonoClass;
class Mutex;

// The managed records of "DovedArizez.SocialPlatforms.GameCenter". Strings
// and textures are references, so on a 64-bit runtime they take 8 bytes and
// the runtime aligns what follows them; a test checks every offset and the
// size against the runtime's layout.
struct GcUserProfileData
{
    MonoString* userName;
    MonoString* userID;
    int32_t isFriend;
    MonoObject* image;
};
struct GcScoreData
{
    MonoString* category;
    int64_t value;
    int32_t date;
    MonoString* formattedValue;
    MonoString* playerID;
    int32_t rank;
};
struct GcAchievementData
{
    MonoString* identifier;
    double percentComplete;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;
};
struct GcAchievementDescriptionData
{
    MonoString* identifier;
    MonoString* title;
    MonoObject* image;
    MonoString* achievedDescription;
    MonoString* unachievedDescription;
    int32_t hidden;
    int32_t maximumPoints;
};
static_assert(offsetof(GcUserProfileData, image) == 3 * sizeof(void*), "GcUserProfileData layout");
static_assert(offsetof(GcScoreData, rank) == 5 * sizeof(void*), "GcScoreData layout");
static_assert(offsetof(GcAchievementData, lastReportedDate) == 2 * sizeof(void*) + 8, "GcAchievementData layout");
static_assert(offsetof(GcAchievementDescriptionData, maximumPoints) == 5 * sizeof(void*) + 4,
              "GcAchievementDescriptionData layout");

// The managed classes (null when the engine assembly lacks them).
MonoClass* GameCenterPlatformClass();
MonoClass* GcScoreDataClass();
MonoClass* GcAchievementDataClass();
MonoClass* GcAchievementDescriptionDataClass();
MonoClass* GcUserProfileDataClass();

// The lock of the glue's shared values (achievement cache, banner flag,
// description image counter). Never held while calling scripts or the service.
Mutex& GameCenterGlueMutex();

// Runs task at once on the main thread; from any other thread it is queued
// for DeliverGameCenterResult. Tasks must capture native data only.
void RunOnMainThread(std::function<void()> task);
// Drops everything the glue holds for the installed service.
void ResetGameCenterScores();

// Managed values from service data. Main thread (or attached).
MonoString* NewStringOrNull(const std::optional<std::string>& text);
// Seconds since 1970 as int32, truncated toward zero; 0 when absent.
int32_t DateToSeconds(const std::optional<double>& date);
// A managed array of count zeroed records; null when the class is missing.
MonoArray* NewRecordArray(MonoClass* recordClass, size_t count);
void* RecordArrayElement(MonoArray* array, MonoClass* recordClass, size_t index);
// The texture of a platform image (placeholder when image is null).
MonoObject* TextureFromPlatformImage(const GameServiceImagePtr& image);
void FillScoreData(GcScoreData& data, const GameServiceScore& score);

// Platform string lists from managed string arrays (null gives an empty list).
std::vector<std::string> StringArrayToPlatformArray(MonoArray* strings);

// The log line of a service date ("(null)" when absent), as the platform
// describes dates: "1970-01-01 00:00:01 +0000".
std::string DescribeDate(const std::optional<double>& date);
std::string DescribeText(const std::optional<std::string>& text);
// The service's own log lines become plain engine log entries with the
// caller's file and line.
void GameCenterPlatformLogAt(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
#define GameCenterPlatformLog(...) GameCenterPlatformLogAt(__FILE__, __LINE__, __VA_ARGS__)
