// The SDK object, Bullet's allocation hooks and the conversions shared by the kit.

#include "External/PhysicsKit/PhysicsKitInternal.h"

#include <cmath>
#include <cstring>
#include <new>

namespace PhysicsKit
{

namespace
{

// The single live SDK: null before createSdk and after releaseSdk, and a second createSdk is
// refused while it is set.
SdkImpl* g_sdk = nullptr;
// Bullet's hooks are plain functions with no context argument, so they reach the caller's
// allocator through this pointer. It must be set before a hook can run and stay set until the last
// block is freed.
Allocator* g_allocator = nullptr;

// Bullet asks for an alignment per call; the caller's allocator gives 16. Every
// block gets room in front for the pointer the allocator returned, so any
// alignment (a power of two) can be served from it.
void* alignedAlloc(size_t size, int alignment)
{
    // Raising small alignments to 16 also leaves room for a correctly aligned pointer in front of
    // the block.
    size_t align = alignment < 16 ? 16 : size_t(alignment);
    char* raw = static_cast<char*>(g_allocator->allocate(size + align + sizeof(void*)));
    if (raw == nullptr)
        return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(raw) + sizeof(void*);
    // Rounds up to the next multiple of align. With 8-byte pointers, raw 0x1000 and align 16,
    // start is 0x1008 and aligned is 0x1010, so the raw pointer is stored at 0x1008. The shift is
    // at most align - 1 past start, which the extra bytes requested above cover.
    uintptr_t aligned = (start + align - 1) & ~uintptr_t(align - 1);
    reinterpret_cast<void**>(aligned)[-1] = raw;
    return reinterpret_cast<void*>(aligned);
}

// Takes blocks from alignedAlloc or plainAlloc alike, since both store the raw pointer just before
// the block. Memory from elsewhere has no such pointer and must not come here.
void alignedFree(void* memory)
{
    if (memory == nullptr)
        return;
    g_allocator->deallocate(static_cast<void**>(memory)[-1]);
}

void* plainAlloc(size_t size)
{
    return alignedAlloc(size, 16);
}

// The layer filter between children of compounds (and a compound child
// against a single shape): each geometry carries its ShapeImpl.
bool childPairCollides(const btCollisionShape* a, const btCollisionShape* b)
{
    auto* sa = static_cast<const ShapeImpl*>(a->getUserPointer());
    auto* sb = static_cast<const ShapeImpl*>(b->getUserPointer());
    if (sa == nullptr || sb == nullptr)
        return true;
    // The groups are read at the time of the test, so a changed shape group or scene group rule
    // counts from the next pair tested.
    return sa->actor().scene().groupsCollide(sa->getGroup(), sb->getGroup());
}

} // namespace

SdkImpl* currentSdk()
{
    return g_sdk;
}

Sdk* getSdk()
{
    return g_sdk;
}

// ---------------------------------------------------------------- conversions

btVector3 toBt(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
btQuaternion toBt(const Quat& q)
{
    btQuaternion r(q.x, q.y, q.z, q.w);
    btScalar len2 = r.length2();
    // Renormalises only when the drift matters, so a quaternion that is already unit passes
    // through bit for bit. A zero quaternion is left as it is, to avoid dividing by zero.
    if (len2 > 0 && std::fabs(len2 - 1) > 1e-6f)
        r /= std::sqrt(len2);
    return r;
}
btTransform toBt(const Pose& p)
{
    return btTransform(toBt(p.q), toBt(p.p));
}
Vec3 fromBt(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
Quat fromBt(const btQuaternion& q)
{
    return {q.x(), q.y(), q.z(), q.w()};
}
Pose fromBt(const btTransform& t)
{
    return {fromBt(t.getRotation()), fromBt(t.getOrigin())};
}

bool isFinite(float f)
{
    return std::isfinite(f);
}
bool isFinite(const Vec3& v)
{
    return isFinite(v.x) && isFinite(v.y) && isFinite(v.z);
}
bool isValidPose(const Pose& p)
{
    if (!isFinite(p.p) || !isFinite(p.q.x) || !isFinite(p.q.y) || !isFinite(p.q.z) || !isFinite(p.q.w))
        return false;
    float len2 = p.q.x * p.q.x + p.q.y * p.q.y + p.q.z * p.q.z + p.q.w * p.q.w;
    // Allows about 1% error in length: 1.005 gives 1.010 and passes, 1.02 gives 1.040 and fails.
    // The conversion to Bullet then removes the small error that was let through.
    return len2 > 0.98f && len2 < 1.02f;
}

// ------------------------------------------------------------------------ SDK

SdkImpl::SdkImpl(Allocator* allocator, OutputStream* stream) : m_stream(stream)
{
    // A parameter without an entry in the table below stays unknown: setParameter refuses it and
    // getParameter returns 0.
    for (int i = 0; i < kParamCount; ++i)
    {
        m_params[i] = 0;
        m_known[i] = false;
    }
    const std::pair<Parameter, float> defaults[] = {
        {kParamSkinWidth, kDefaultSkinWidth},
        {kParamDefaultSleepLinearVelocitySquared, kDefaultSleepLinearVelocity * kDefaultSleepLinearVelocity},
        {kParamDefaultSleepAngularVelocitySquared,
         kDefaultSleepAngularVelocity * kDefaultSleepAngularVelocity},
        {kParamBounceThreshold, kDefaultBounceThreshold},
        {kParamMaxAngularVelocity, kDefaultMaxAngularVelocity},
        {kParamContinuousCollision, 0.0f},
        {kParamCcdEpsilon, kDefaultCcdEpsilon},
        {kParamReserved98, 1.0f},
    };
    for (const auto& d : defaults)
    {
        m_params[d.first] = d.second;
        m_known[d.first] = true;
    }
}

SdkImpl::~SdkImpl()
{
    // releaseScene takes the scene out of the list, so the size shrinks on each pass and the loop
    // ends. Scenes must go before the meshes, because a shape's destructor still lowers its mesh's
    // reference count and calls back into this object.
    while (m_scenes.size() > 0)
        releaseScene(*m_scenes[m_scenes.size() - 1]);
    releaseMeshes();
}

bool SdkImpl::setParameter(Parameter p, float value)
{
    if (p < 0 || p >= kParamCount || !m_known[p])
        return false;
    // A NaN or infinity is reported and the old value stays, while an unknown parameter above is
    // refused without a report.
    if (!isFinite(value))
    {
        report(kErrorInvalidParameter, "SDK parameter must be finite", __FILE__, __LINE__);
        return false;
    }
    m_params[p] = value;
    return true;
}

float SdkImpl::getParameter(Parameter p) const
{
    if (p < 0 || p >= kParamCount || !m_known[p])
        return 0;
    return m_params[p];
}

float SdkImpl::sleepLinearVelocity() const
{
    // The parameter holds the squared speed. setParameter accepts negative values, so they are
    // clamped to zero here to keep the root from giving NaN.
    return std::sqrt(std::fmax(0.0f, m_params[kParamDefaultSleepLinearVelocitySquared]));
}

float SdkImpl::sleepAngularVelocity() const
{
    return std::sqrt(std::fmax(0.0f, m_params[kParamDefaultSleepAngularVelocitySquared]));
}

Scene* SdkImpl::makeScene(const SceneDesc& desc, bool inactive)
{
    if (!isFinite(desc.gravity))
    {
        report(kDebugWarning, "Scene description has a non-finite gravity", __FILE__, __LINE__);
        return nullptr;
    }
    auto* scene = new SceneImpl(*this, desc, inactive);
    m_scenes.push_back(scene);
    return scene;
}

Scene* SdkImpl::createScene(const SceneDesc& desc)
{
    return makeScene(desc, false);
}
Scene* SdkImpl::createInactiveScene(const SceneDesc& desc)
{
    return makeScene(desc, true);
}

void SdkImpl::releaseScene(Scene& scene)
{
    auto* impl = static_cast<SceneImpl*>(&scene);
    int index = m_scenes.findLinearSearch(impl);
    // Bullet's linear search returns the array size when nothing matches. A scene that is not in
    // this list, or was already released, is therefore ignored, since only its address has been
    // compared.
    if (index == m_scenes.size())
        return;
    // The last scene is swapped into the gap, so the order of the list is not kept.
    m_scenes.removeAtIndex(index);
    delete impl;
}

void SdkImpl::report(ErrorCode code, const char* message, const char* file, int line) const
{
    if (m_stream != nullptr)
        m_stream->reportError(code, message, file, line);
}

// -------------------------------------------------------------------- start

Sdk* createSdk(uint32_t version, Allocator* allocator, OutputStream* stream)
{
    if (version != kSdkVersion || allocator == nullptr || g_sdk != nullptr)
    {
        if (stream != nullptr)
        {
            // When several conditions fail at once, an existing SDK is named first, then the
            // missing allocator, then the version.
            const char* why = g_sdk != nullptr       ? "A physics SDK already exists"
                              : allocator == nullptr ? "The physics SDK needs an allocator"
                                                     : "Unsupported physics SDK version";
            stream->reportError(kErrorInvalidOperation, why, __FILE__, __LINE__);
        }
        return nullptr;
    }
    // Goes before the hooks, which dereference it, and the hooks go before the SDK object, so
    // Bullet memory taken while that is built already comes from the caller's allocator.
    g_allocator = allocator;
    btAlignedAllocSetCustom(plainAlloc, alignedFree);
    btAlignedAllocSetCustomAligned(alignedAlloc, alignedFree);
    // This and the callbacks below are Bullet globals, so they apply to every Bullet world in the
    // process.
    gDeactivationTime = kDefaultWakeUpCounter;
    gCompoundChildShapePairCallback = childPairCollides;
    gCompoundCompoundChildShapePairCallback = childPairCollides;
    gContactAddedCallback = onContactAdded;
    g_sdk = new SdkImpl(allocator, stream);
    return g_sdk;
}

void releaseSdk(Sdk* sdk)
{
    // Ignores null and any pointer other than the live SDK, which makes a repeated release
    // harmless once g_sdk is null.
    if (sdk == nullptr || sdk != g_sdk)
        return;
    // The hooks and g_allocator must still be in place here, because the scenes and meshes
    // destroyed now return their Bullet memory through them. g_sdk also still points at the object
    // while its destructor runs.
    delete g_sdk;
    g_sdk = nullptr;
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
    gContactAddedCallback = nullptr;
    // Null makes Bullet fall back to its default allocation functions.
    btAlignedAllocSetCustom(nullptr, nullptr);
    btAlignedAllocSetCustomAligned(nullptr, nullptr);
    g_allocator = nullptr;
}

// The cooking library keeps no state of its own: cooked data lives in the
// caller's streams, so starting it cannot fail.
class Cooking
{
};

Cooking* initCooking(Allocator*, OutputStream*)
{
    // One static object serves every call, so the pointer is the same each time and the caller
    // does not own it.
    static Cooking cooking;
    return &cooking;
}

void closeCooking(Cooking*) {}

} // namespace PhysicsKit
