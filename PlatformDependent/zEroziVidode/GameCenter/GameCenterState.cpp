// The glue's state, the installed service, the result queue with the
// main-thread callback queue, the direct callbacks, thread attachment,
// version comparison and the textures made from service images.
#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter_local.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <deque>

namespace
{
const int kPlaceholderImageSize = 76;

struct GameCenterResult
{
    // The pointer is stored, not the text, so the name must outlive the queue; string literals do.
    const char* name;
    // The callback's argument, or kGameCenterNoArgument for a method without parameters.
    int value;
};

// The result queue and the main-thread callbacks share one recursive lock,
// held while appending and while delivering: a batch's callbacks are queued
// before its result, and delivery drains the callbacks before it takes the
// result, so no result overtakes a callback queued before it.
struct GameCenterResultQueue
{
    Mutex mutex;
    std::deque<GameCenterResult> results;
    std::deque<std::function<void()>> mainThreadCalls;
};
GameCenterResultQueue s_ResultQueue;

std::unique_ptr<GameServiceBackend> s_Backend;
// Made on first use by GetGameCenterState and deleted when the service is replaced.
GameCenterState* s_State = nullptr;
// Set once, with the first state, and kept when the service is replaced.
MonoDomain* s_Domain = nullptr;
// Used until SetGameCenterSystemVersion is called; it passes the 4.1 and 5.0 tests.
std::string s_SystemVersion = "6.0";

const CommonScriptingClasses* CommonClasses()
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

bool OnMainThread()
{
    return Thread::CurrentThreadIsMainThread();
}

// The static method of GameCenterPlatform with this name and parameter
// count; a missing one is logged. Counting the parameters keeps a queued
// result from calling a method that takes another number of arguments.
MonoMethod* FindCallback(const char* name, int parameterCount)
{
    MonoClass* klass = GameCenterPlatformClass();
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, parameterCount) : nullptr;
    if (method == nullptr)
    {
        char text[1024];
        snprintf(text, sizeof(text), "Couldn't call method %s in class %s because it wasn't found.", name,
                 klass != nullptr ? mono_class_get_name(klass) : "GameCenterPlatform");
        // Logged and then dropped: CallCallback skips a null method.
        ErrorString(text);
    }
    return method;
}

// The arguments array must hold parameterCount pointers. The calling thread is attached for the
// length of the call and detached again if it was attached here, which the non-zero handle shows.
void CallCallback(const char* name, void** arguments, int parameterCount)
{
    uintptr_t attached = 0;
    EnsureManagedThreadAttached(attached, GetGameCenterDomain());
    if (MonoMethod* method = FindCallback(name, parameterCount))
        CallStaticManagedMethod(method, arguments);
    if (attached != 0)
        DetachManagedThread();
}
} // namespace

// Null as long as there is no MonoManager; the class getters below behave the same way.
MonoClass* GameCenterPlatformClass()
{
    const CommonScriptingClasses* classes = CommonClasses();
    return classes != nullptr ? classes->gameCenterPlatform : nullptr;
}

MonoClass* GcScoreDataClass()
{
    const CommonScriptingClasses* classes = CommonClasses();
    return classes != nullptr ? classes->gcScoreData : nullptr;
}

MonoClass* GcAchievementDataClass()
{
    const CommonScriptingClasses* classes = CommonClasses();
    return classes != nullptr ? classes->gcAchievementData : nullptr;
}

MonoClass* GcAchievementDescriptionDataClass()
{
    const CommonScriptingClasses* classes = CommonClasses();
    return classes != nullptr ? classes->gcAchievementDescriptionData : nullptr;
}

MonoClass* GcUserProfileDataClass()
{
    const CommonScriptingClasses* classes = CommonClasses();
    return classes != nullptr ? classes->gcUserProfileData : nullptr;
}

Mutex& GameCenterGlueMutex()
{
    // Built on first use, so code that runs during static initialisation can take the lock too.
    static Mutex mutex;
    return mutex;
}

void SetGameServiceBackend(std::unique_ptr<GameServiceBackend> backend)
{
    // The old service may still finish requests while it goes away; they
    // find the unsupported service and land in the queues cleared below.
    std::unique_ptr<GameServiceBackend> old = std::move(s_Backend);
    s_Backend = CreateUnsupportedGameService();
    old.reset();

    // Comes after the old service is gone, so none of its late completions can refill the cache.
    ResetGameCenterScores();
    {
        MutexLock lock(s_ResultQueue.mutex);
        s_ResultQueue.results.clear();
        s_ResultQueue.mainThreadCalls.clear();
    }
    if (s_State != nullptr)
    {
        // Handles can be freed just while the Mono runtime is running; otherwise the number is
        // simply dropped with the state.
        if (s_State->userImageHandle != 0 && GetMonoRuntimeState() == kMonoRuntimeRunning)
            mono_gchandle_free(s_State->userImageHandle);
        delete s_State;
        s_State = nullptr;
    }
    // Installed last. The state is gone by now, so the next GetGameCenterState decides anew
    // whether this service is supported.
    s_Backend = backend != nullptr ? std::move(backend) : CreateUnsupportedGameService();
}

GameServiceBackend& GetGameServiceBackend()
{
    if (s_Backend == nullptr)
        s_Backend = CreateUnsupportedGameService();
    return *s_Backend;
}

// Support is decided when the state is made and then kept: a system version set later changes it
// only after the service has been replaced.
GameCenterState& GetGameCenterState()
{
    if (s_State == nullptr)
    {
        if (s_Domain == nullptr)
            s_Domain = mono_domain_get();
        s_State = new GameCenterState{false, 0};
        s_State->supported = GetGameServiceBackend().HasLocalPlayerClass() && IsSystemVersionAtLeast("4.1");
        if (!s_State->supported)
            PrintConsole("Warning, GameCenter is not supported on this device\n");
    }
    return *s_State;
}

MonoDomain* GetGameCenterDomain()
{
    return s_Domain != nullptr ? s_Domain : GetMonoRootDomain();
}

void QueueGameCenterResult(const char* name, int value)
{
    MutexLock lock(s_ResultQueue.mutex);
    s_ResultQueue.results.push_back({name, value});
}

// The marker travels in the value field, so an ordinary result must not use that number.
void QueueGameCenterResultNoArgument(const char* name)
{
    QueueGameCenterResult(name, kGameCenterNoArgument);
}

// Counts results alone; tasks waiting for the main thread are not included.
size_t GetGameCenterResultCount()
{
    MutexLock lock(s_ResultQueue.mutex);
    return s_ResultQueue.results.size();
}

// On the main thread the task runs at once, without the lock and ahead of tasks other threads have
// queued. Elsewhere it waits for DeliverGameCenterResult, in the order of arrival.
void RunOnMainThread(std::function<void()> task)
{
    if (OnMainThread())
    {
        task();
        return;
    }
    MutexLock lock(s_ResultQueue.mutex);
    s_ResultQueue.mainThreadCalls.push_back(std::move(task));
}

// Runs every waiting task but delivers a single result, so 3 queued results need 3 calls.
void DeliverGameCenterResult()
{
    MutexLock lock(s_ResultQueue.mutex);
    while (!s_ResultQueue.mainThreadCalls.empty())
    {
        // Taken off the queue before it runs, so a task that enters the queue again through the
        // recursive lock does not meet itself.
        std::function<void()> call = std::move(s_ResultQueue.mainThreadCalls.front());
        s_ResultQueue.mainThreadCalls.pop_front();
        call();
    }
    if (s_ResultQueue.results.empty())
        return;
    // The record stays in front until its callback has returned, so GetGameCenterResultCount still
    // counts it meanwhile.
    const GameCenterResult result = s_ResultQueue.results.front();
    if (result.name != nullptr)
    {
        if (result.value == kGameCenterNoArgument)
        {
            CallCallback(result.name, nullptr, 0);
        }
        else
        {
            // Mono takes value-type arguments by address, and result is const, so a writable copy
            // is passed.
            int value = result.value;
            void* arguments[] = {&value};
            CallCallback(result.name, arguments, 1);
        }
    }
    // Calls made above only append, so the front is still this record.
    s_ResultQueue.results.pop_front();
}

void CallGameCenterCallbackWithInt(const char* name, int value)
{
    if (!OnMainThread())
    {
        // Calls itself again as a task; on the main thread the test above then lets it through.
        RunOnMainThread([name, value] { CallGameCenterCallbackWithInt(name, value); });
        return;
    }
    void* arguments[] = {&value};
    CallCallback(name, arguments, 1);
}

// Does not move to the main thread by itself. A managed object held in a queued task would be
// invisible to the collector, so callers queue a task that creates the object and calls this.
void CallGameCenterCallbackWithObject(const char* name, MonoObject* object)
{
    void* arguments[] = {object};
    CallCallback(name, arguments, 1);
}

// For a record parameter data is the address of the struct; for an image it is the managed object
// itself. The index always goes by address.
void CallGameCenterCallbackWithData(const char* name, void* data, int index)
{
    void* arguments[] = {data, &index};
    CallCallback(name, arguments, 2);
}

// Handle 0 tells the caller that there is nothing to detach, as on the main thread.
void EnsureManagedThreadAttached(uintptr_t& r_handle, MonoDomain* domain)
{
    r_handle = 0;
    if (OnMainThread())
        return;
    r_handle = AttachManagedThread(domain);
}

// Returns -1, 0 or 1. "10.0" is above "9.3" because 10 is compared with 9 as a number, "4.01"
// equals "4.1", and "5" is below "5.0" because it ends first.
int CompareVersionStrings(const char* a, const char* b)
{
    // Digit runs compare as numbers, everything else character by character.
    while (*a != '\0' && *b != '\0')
    {
        if (isdigit(static_cast<unsigned char>(*a)) && isdigit(static_cast<unsigned char>(*b)))
        {
            // Stops at the last digit, so a plain 0 remains a run of one digit.
            while (*a == '0' && isdigit(static_cast<unsigned char>(a[1])))
                ++a;
            while (*b == '0' && isdigit(static_cast<unsigned char>(b[1])))
                ++b;
            size_t lengthA = 0, lengthB = 0;
            while (isdigit(static_cast<unsigned char>(a[lengthA])))
                ++lengthA;
            while (isdigit(static_cast<unsigned char>(b[lengthB])))
                ++lengthB;
            // Without leading zeros the longer run is the larger number. Nothing is converted, so
            // runs of any length compare without overflow.
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            const int digits = strncmp(a, b, lengthA);
            if (digits != 0)
                return digits < 0 ? -1 : 1;
            a += lengthA;
            b += lengthB;
            continue;
        }
        if (*a != *b)
            return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
        ++a;
        ++b;
    }
    // At least one text has ended here; if the other goes on, the ended one is the lower.
    if (*a == *b)
        return 0;
    return *a == '\0' ? -1 : 1;
}

// A null version counts as empty, which every system version satisfies.
bool IsSystemVersionAtLeast(const char* version)
{
    return CompareVersionStrings(s_SystemVersion.c_str(), version != nullptr ? version : "") >= 0;
}

void SetGameCenterSystemVersion(const char* version)
{
    s_SystemVersion = version != nullptr ? version : "";
}

namespace
{
// A new texture of the size in ARGB32 without mip maps; its pixels are not
// filled here.
Texture2D* NewSizedTexture(int width, int height, bool& r_initialised)
{
    r_initialised = false;
    Texture2D* texture = CreateTexture2DObject(kInstantiateOrCreateFromCode, kMemTexture);
    if (texture != nullptr)
        r_initialised = texture->AllocatePixels(width, height, kTexFormatARGB32, 0, 1);
    return texture;
}
} // namespace

MonoObject* CreatePlaceholderUserImage()
{
    bool initialised = false;
    Texture2D* texture = NewSizedTexture(kPlaceholderImageSize, kPlaceholderImageSize, initialised);
    return GetManagedWrapper(texture);
}

MonoObject* TextureFromPlatformImage(const GameServiceImagePtr& image)
{
    // Failed photo loads end up here, so their callers need no case of their own.
    if (image == nullptr)
        return CreatePlaceholderUserImage();
    bool initialised = false;
    Texture2D* texture = NewSizedTexture(int(image->width), int(image->height), initialised);
    // Decoding needs allocated pixels; if that failed, the texture is wrapped as it is.
    if (initialised)
        LoadImageIntoTexture(*texture, image->png.data(), image->png.size(), false, false);
    return GetManagedWrapper(texture);
}

// Keeps missing text (null) apart from empty text. The copy ends at the first zero byte.
MonoString* NewStringOrNull(const std::optional<std::string>& text)
{
    return text ? ScriptingStringNew(text->c_str()) : nullptr;
}

// Cuts towards zero: 1.9 gives 1 and -1.9 gives -1. Missing or non-finite dates give 0, and values
// out of range go to the nearest limit, so 3000000000 gives INT32_MAX.
int32_t DateToSeconds(const std::optional<double>& date)
{
    if (!date || !std::isfinite(*date))
        return 0;
    const double truncated = std::trunc(*date);
    // Compared as doubles before the cast, because casting a value that does not fit is undefined
    // in C++.
    if (truncated >= 2147483647.0)
        return INT32_MAX;
    if (truncated <= -2147483648.0)
        return INT32_MIN;
    return int32_t(truncated);
}

MonoArray* NewRecordArray(MonoClass* recordClass, size_t count)
{
    if (recordClass == nullptr)
    {
        ErrorString("A game service record class is missing from the engine assembly");
        return nullptr;
    }
    // Mono zeroes the new elements, so records left unfilled hold null strings and zeros.
    return mono_array_new(mono_domain_get(), recordClass, uintptr_t(count));
}

// The address points into the array, with no bounds check: the index must be below the length and
// the array must stay alive while it is used.
void* RecordArrayElement(MonoArray* array, MonoClass* recordClass, size_t index)
{
    return mono_array_addr_with_size(array, mono_class_array_element_size(recordClass), uintptr_t(index));
}

// Writes in place, into an array element for NewScoreArray or a local record for
// DeliverLeaderboardDetails.
void FillScoreData(GcScoreData& data, const GameServiceScore& score)
{
    data.category = NewStringOrNull(score.category);
    data.value = score.value;
    data.date = DateToSeconds(score.date);
    data.formattedValue = NewStringOrNull(score.formattedValue);
    data.playerID = NewStringOrNull(score.playerID);
    data.rank = score.rank;
}

std::vector<std::string> StringArrayToPlatformArray(MonoArray* strings)
{
    std::vector<std::string> list;
    if (strings == nullptr)
        return list;
    const uintptr_t length = mono_array_length(strings);
    list.reserve(length);
    for (uintptr_t i = 0; i < length; ++i)
        list.push_back(ScriptingStringToCpp(mono_array_get(strings, MonoString*, i)));
    return list;
}

std::string DescribeDate(const std::optional<double>& date)
{
    if (!date || !std::isfinite(*date))
        return "(null)";
    // Rounds down where DateToSeconds cuts towards zero: -0.5 becomes -1 and prints as 1969-12-31
    // 23:59:59, while DateToSeconds gives 0.
    const time_t seconds = time_t(std::floor(*date));
    struct tm parts;
    gmtime_r(&seconds, &parts);
    char text[64];
    strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

std::string DescribeText(const std::optional<std::string>& text)
{
    return text ? *text : "(null)";
}

void GameCenterPlatformLogAt(const char* file, int line, const char* format, ...)
{
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    // Longer messages are cut to 2047 characters and still end with a zero byte.
    vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    LogMessage(text, 0, file, line, kLogModeLog, 0, 0);
}
