#include "Runtime/ExportGenerated/InternalCallTable.h"

#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviourBindings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/Log.h"
#include "PlatformDependent/zEroziVidode/GameCenter/GameCenterBindings.h"
#include "PlatformDependent/zEroziVidode/Services/DeviceBindings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace
{

constexpr InternalCallEntry kInternalCalls[] = {
#define DUZAD_ICALL_BOUND(c, m) {c, m, kInternalCallBound},
#define DUZAD_ICALL_EXTERNAL(c, m) {c, m, kInternalCallExternal},
#define DUZAD_ICALL_STUB(c, m) {c, m, kInternalCallStub},
#include "Runtime/ExportGenerated/InternalCallList.inc"
#undef DUZAD_ICALL_BOUND
#undef DUZAD_ICALL_EXTERNAL
#undef DUZAD_ICALL_STUB
};
constexpr size_t kInternalCallCount = sizeof(kInternalCalls) / sizeof(kInternalCalls[0]);

struct ClassCount
{
    const char* className;
    size_t count;
};

// The managed classes in registration order with their number of calls.
constexpr ClassCount kInternalCallClassCounts[] = {
    {"Object", 10},
    {"Component", 16},
    {"GameObject", 42},
    {"Transform", 31},
    {"Application", 45},
    {"Debug", 2},
    {"DuzadLogWriter", 1},
    {"Input", 13},
    {"Time", 6},
    {"Random", 5},
    {"MonoBehaviour", 9},
    {"Behaviour", 2},
    {"Camera", 21},
    {"Light", 2},
    {"WWW", 9},
    {"AsyncOperation", 1},
    {"TextAsset", 2},
    {"Physics", 3},
    {"Collider", 6},
    {"BoxCollider", 4},
    {"SphereCollider", 4},
    {"CapsuleCollider", 8},
    {"MeshCollider", 6},
    {"Rigidbody", 12},
    {"CharacterController", 3},
    {"Quaternion", 7},
    {"Mathf", 1},
    {"Matrix4x4", 2},
    {"Animation", 9},
    {"AnimationCurve", 16},
    {"AnimationEvent", 1},
    {"AnimationState", 6},
    {"AssetBundleCreateRequest", 1},
    {"Resources", 3},
    {"ScriptableObject", 1},
    {"Coroutine", 1},
    {"SystemInfo", 3},
    {"PlayerPrefs", 8},
    {"LayerMask", 1},
    {"AudioClip", 9},
    {"AudioSource", 14},
    {"SocialPlatforms.GameCenter.GameCenterPlatform", 17},
    {"SocialPlatforms.GameCenter.GcLeaderboard", 4},
    {"Mesh", 36},
    {"MeshFilter", 3},
    {"Renderer", 8},
    {"SkinnedMeshRenderer", 3},
    {"Texture", 5},
    {"Texture2D", 5},
    {"RenderTexture", 2},
    {"Material", 10},
    {"Shader", 1},
    {"Graphics", 1},
    {"Screen", 11},
    {"GUITexture", 6},
    {"GUIElement", 1},
    {"GUIText", 1},
    {"GUI", 9},
    {"GUIUtility", 16},
    {"GUISettings", 1},
    {"GUIClip", 13},
    {"GUIStyle", 15},
    {"IDList", 3},
    {"Gizmos", 3},
    {"iPhone", 1},
    {"TouchScreenKeyboard", 10},
    {"iPhoneKeyboard", 1},
    {"NotificationServices", 5},
    {"LocalNotification", 8},
};

constexpr bool SameText(const char* a, const char* b)
{
    return std::string_view(a) == std::string_view(b);
}

constexpr bool SameName(const InternalCallEntry& a, const InternalCallEntry& b)
{
    return SameText(a.className, b.className) && SameText(a.method, b.method);
}

// FNV-1a over "<class>::<method>".
constexpr uint64_t NameHash(const InternalCallEntry& entry)
{
    uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](const char* text) {
        for (; *text != 0; ++text)
            hash = (hash ^ uint8_t(*text)) * 1099511628211ull;
    };
    add(entry.className);
    add("::");
    add(entry.method);
    return hash;
}

// Sorts the names' hashes and compares the names of equal hashes only: about
// n log n integer comparisons, which every compiler finishes within its
// constant-evaluation limits (comparing every pair of names does not).
constexpr bool NamesAreUnique()
{
    struct Key
    {
        uint64_t hash;
        size_t index;
    };
    std::array<Key, kInternalCallCount> keys{};
    for (size_t i = 0; i < kInternalCallCount; ++i)
        keys[i] = Key{NameHash(kInternalCalls[i]), i};
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.hash < b.hash; });
    for (size_t i = 0; i < kInternalCallCount; ++i)
        for (size_t j = i + 1; j < kInternalCallCount && keys[j].hash == keys[i].hash; ++j)
            if (SameName(kInternalCalls[keys[i].index], kInternalCalls[keys[j].index]))
                return false;
    return true;
}

// Each class's calls are contiguous, in the order of the class table, with
// the class table's count.
constexpr bool ClassesMatchTheirCounts()
{
    size_t index = 0;
    for (const ClassCount& entry : kInternalCallClassCounts)
    {
        for (size_t k = 0; k < entry.count; ++k, ++index)
            if (index >= kInternalCallCount || !SameText(kInternalCalls[index].className, entry.className))
                return false;
    }
    return index == kInternalCallCount;
}

static_assert(kInternalCallCount == 545, "the engine offers 545 internal calls");
static_assert(sizeof(kInternalCallClassCounts) / sizeof(kInternalCallClassCounts[0]) == 69,
              "the internal calls belong to 69 managed classes");
static_assert(NamesAreUnique(), "an internal call name appears twice");
static_assert(ClassesMatchTheirCounts(), "a class's internal calls differ from its count or are not contiguous");

const char* const* BuildFullNames()
{
    static std::vector<std::string> names;
    static std::vector<const char*> pointers;
    if (pointers.empty())
    {
        names.reserve(kInternalCallCount);
        for (const InternalCallEntry& entry : kInternalCalls)
            names.push_back(std::string("DovedArizez.") + entry.className + "::" + entry.method);
        for (const std::string& name : names)
            pointers.push_back(name.c_str());
    }
    return pointers.data();
}

const char* FullNameOf(size_t index)
{
    static const char* const* names = BuildFullNames();
    return names[index];
}

// A call whose subsystem is not built yet. It owns nothing, so it raises
// from its own frame.
template <size_t Index>
void NotImplementedInternalCall()
{
    RaiseDuzadException("Internal call %s is not implemented yet.", FullNameOf(Index));
}

template <size_t... Indices>
std::array<const void*, sizeof...(Indices)> MakeStubs(std::index_sequence<Indices...>)
{
    return {reinterpret_cast<const void*>(&NotImplementedInternalCall<Indices>)...};
}

const std::array<const void*, kInternalCallCount>& GetStubs()
{
    static const std::array<const void*, kInternalCallCount> stubs =
        MakeStubs(std::make_index_sequence<kInternalCallCount>());
    return stubs;
}

std::unordered_map<std::string, const void*> BuildImplementationMap()
{
    std::unordered_map<std::string, const void*> map;
    for (const InternalCallBinding& binding : GetBoundInternalCalls())
        map.emplace(std::string("DovedArizez.") + binding.className + "::" + binding.method, binding.function);
    return map;
}

} // namespace

size_t GetInternalCallCount()
{
    return kInternalCallCount;
}

const InternalCallEntry& GetInternalCall(size_t index)
{
    return kInternalCalls[index];
}

std::string GetInternalCallFullName(size_t index)
{
    return FullNameOf(index);
}

const std::vector<InternalCallBinding>& GetBoundInternalCalls()
{
    static const std::vector<InternalCallBinding> all = [] {
        std::vector<InternalCallBinding> bindings;
        AppendCoreObjectBindings(bindings);
        AppendTransformBindings(bindings);
        AppendApplicationBindings(bindings);
        AppendInputTimeRandomBindings(bindings);
        AppendBehaviourBindings(bindings);
        AppendMathBindings(bindings);
        AppendAssetBindings(bindings);
        AppendDeviceBindings(bindings);
        AppendDownloadBindings(bindings);
        AppendPhysicsBindings(bindings);
        AppendAnimationBindings(bindings);
        AppendResourceBindings(bindings);
        AppendAudioBindings(bindings);
        AppendMeshBindings(bindings);
        AppendTextureBindings(bindings);
        AppendScreenAndElementBindings(bindings);
        AppendGUIBindings(bindings);
        AppendGUIStyleBindings(bindings);
        return bindings;
    }();
    return all;
}

std::vector<InternalCallRegistration> DumpInternalCallRegistration()
{
    const std::unordered_map<std::string, const void*> implementations = BuildImplementationMap();
    std::vector<InternalCallRegistration> result;
    result.reserve(kInternalCallCount);
    for (size_t i = 0; i < kInternalCallCount; ++i)
    {
        InternalCallRegistration registration{FullNameOf(i), kInternalCalls[i].kind, nullptr};
        if (registration.kind == kInternalCallBound)
        {
            auto found = implementations.find(registration.fullName);
            if (found != implementations.end())
                registration.function = found->second;
            else
                registration.kind = kInternalCallStub;
        }
        if (registration.kind == kInternalCallStub)
            registration.function = GetStubs()[i];
        result.push_back(std::move(registration));
    }
    return result;
}

void RegisterAllGeneratedInternalCalls()
{
    const std::vector<InternalCallRegistration> registrations = DumpInternalCallRegistration();
    for (size_t i = 0; i < registrations.size(); ++i)
    {
        const InternalCallRegistration& registration = registrations[i];
        if (kInternalCalls[i].kind == kInternalCallBound && registration.kind == kInternalCallStub)
            ErrorString(("Internal call " + registration.fullName + " has no implementation").c_str());
        if (registration.function != nullptr)
            mono_add_internal_call(registration.fullName.c_str(), registration.function);
    }
    // The calls served by other libraries register themselves.
    RegisterScriptComponentInternalCalls();
    RegisterCoroutineInternalCalls();
    RegisterGameCenterInternalCalls();
    RegisterDeviceInternalCalls();
}
