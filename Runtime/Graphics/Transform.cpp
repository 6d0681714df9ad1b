#include "Runtime/Graphics/Transform.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const char* const kTransformSourceFile = "Runtime/Graphics/Transform.cpp";

Vector3f RotateVector(const Quaternionf& q, const Vector3f& v)
{
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

Quaternionf InverseRotation(const Quaternionf& q)
{
    return Conjugate(q);
}

// 1/s where |s| > 1e-5, else 0.
Vector3f SafeReciprocal(const Vector3f& s)
{
    return Vector3f(std::fabs(s.x) > 1e-5f ? 1.0f / s.x : 0.0f, std::fabs(s.y) > 1e-5f ? 1.0f / s.y : 0.0f,
                    std::fabs(s.z) > 1e-5f ? 1.0f / s.z : 0.0f);
}

Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4Affine(a, b, out);
    return out;
}

Matrix3x3f Multiply(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f out = a;
    out *= b;
    return out;
}

Matrix3x3f RotationMatrix(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    return m;
}

Matrix3x3f ScaleMatrix(const Vector3f& s)
{
    Matrix3x3f m;
    m.SetScale(s);
    return m;
}

float FiniteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

void ClearTranslation(Matrix4x4f& m)
{
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
}

// Nesting of FindChildByPath over the whole process. Raised on entry and
// lowered on every exit, the early one included.
int s_FindNesting = 0;
const int kMaxFindNesting = 2000;

struct FindNestingGuard
{
    FindNestingGuard() { ++s_FindNesting; }
    ~FindNestingGuard() { --s_FindNesting; }
};
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(Transform)

int ComputeScaleClass(const Vector3f& s)
{
    const float epsilon = 1e-4f;
    if (std::fabs(s.x - s.y) < epsilon && std::fabs(s.y - s.z) < epsilon)
    {
        if (std::fabs(s.x - 1.0f) < epsilon)
            return kNoScaleTransform;
        if (s.x > 0.0f)
            return kUniformScaleTransform;
        return kNonUniformScaleTransform | kOddNegativeScaleTransform;
    }
    int type = kNonUniformScaleTransform;
    if (s.x <= 0.0f || s.y <= 0.0f || s.z <= 0.0f)
        type |= kOddNegativeScaleTransform;
    return type;
}

Transform::Transform(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_LocalRotation(0.0f, 0.0f, 0.0f, 1.0f), m_LocalPosition(0.0f, 0.0f, 0.0f),
      m_LocalScale(1.0f, 1.0f, 1.0f), m_WorldMatrixCacheType(kNoScaleTransform), m_WorldMatrixCacheValid(0),
      m_ScaleClass(kNoScaleTransform), m_Children(kMemTransform)
{
    m_WorldMatrixCache.SetIdentity();
}

Transform::~Transform()
{
    m_Children.clear_dealloc();
}

void Transform::RegisterClass()
{
    if (!IsClassRegistered(Component::kClassID))
        Component::RegisterClass();
    Object::RegisterClass(kClassID, Component::kClassID, "Transform", sizeof(Transform), ProduceObject<Transform>,
                          false);
}

int Transform::GetSupportedMessages()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->WillHandleMessage(EngineMessages::kOnTransformChanged)
               ? kSupportsTransformChanged
               : 0;
}

void Transform::Reset()
{
    m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    RecalculateScaleClass();
    NotifyChanged(kPositionChanged | kRotationChanged | kScaleChanged | kParentingChanged);
}

void Transform::AfterLoad(int mode)
{
    Component::AfterLoad(mode);
    ClearWorldMatrixCaches();
    if ((mode & kDidLoadFromDisk) != 0)
        return;
    RecalculateScaleClass();
    NotifyChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::CheckConsistency()
{
    Component::CheckConsistency();

    m_LocalRotation = Quaternionf(FiniteOrZero(m_LocalRotation.x), FiniteOrZero(m_LocalRotation.y),
                                  FiniteOrZero(m_LocalRotation.z), FiniteOrZero(m_LocalRotation.w));
    m_LocalPosition =
        Vector3f(FiniteOrZero(m_LocalPosition.x), FiniteOrZero(m_LocalPosition.y), FiniteOrZero(m_LocalPosition.z));
    m_LocalScale = Vector3f(FiniteOrZero(m_LocalScale.x), FiniteOrZero(m_LocalScale.y), FiniteOrZero(m_LocalScale.z));
    m_LocalRotation = NormalizeOrIdentity(m_LocalRotation);
    RecalculateScaleClass();

    if (Transform* parent = m_Father.Resolve())
    {
        bool listed = false;
        for (CachedPPtr<Transform>& child : parent->m_Children)
            listed = listed || RefersTo(child, this);
        if (!listed)
            parent->m_Children.push_back(CachedPPtr<Transform>(this));
    }

    for (int i = 0; i < int(m_Children.size());)
    {
        Transform* child = m_Children.data()[i].Resolve();
        if (child == nullptr)
        {
            LogMessage("CheckConsistency: Transform child can't be loaded", 0, kTransformSourceFile, 1257,
                       kLogModeError, GetInstanceID(), 0);
        }
        else if (!RefersTo(child->m_Father, this))
        {
            LogMessage("CheckConsistency: Transform child has another parent", 0, kTransformSourceFile, 1279,
                       kLogModeError, child->GetInstanceID(), 0);
        }
        else
        {
            ++i;
            continue;
        }
        CachedPPtr<Transform>* entries = m_Children.data();
        for (int k = i; k + 1 < int(m_Children.size()); ++k)
            entries[k] = entries[k + 1];
        m_Children.pop_back();
    }
}

// --- Local values ----------------------------------------------------------

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    NotifyChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeOrIdentity(rotation);
    NotifyChanged(kRotationChanged);
}

void Transform::StoreLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = rotation;
    NotifyChanged(kRotationChanged);
}

void Transform::ClearScratchMarkInHierarchy(int bits)
{
    m_Flags = uint8_t(m_Flags & ~(bits & kScratchMarkMask));
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (Transform* child = GetChild(i))
            child->ClearScratchMarkInHierarchy(bits);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    RecalculateScaleClass();
    NotifyChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    m_LocalPosition = position;
    m_LocalRotation = NormalizeOrIdentity(rotation);
    m_LocalScale = scale;
    RecalculateScaleClass();
    NotifyChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    const float toRadians = float(2.0 * M_PI) / 360.0f;
    SetLocalRotation(EulerToQuaternion(degrees * toRadians));
}

Vector3f Transform::GetLocalEulerAngles() const
{
    const float toDegrees = 360.0f / float(2.0 * M_PI);
    return QuaternionToEuler(NormalizeOrIdentity(m_LocalRotation)) * toDegrees;
}

// --- World values ----------------------------------------------------------

Vector3f Transform::GetPosition()
{
    Vector3f p = m_LocalPosition;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        p = a->m_LocalPosition + RotateVector(a->m_LocalRotation, Scale(a->m_LocalScale, p));
    return p;
}

Quaternionf Transform::GetRotation()
{
    Quaternionf q = m_LocalRotation;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        q = a->m_LocalRotation * q;
    return q;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation)
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        p = a->m_LocalPosition + RotateVector(a->m_LocalRotation, Scale(a->m_LocalScale, p));
        q = a->m_LocalRotation * q;
    }
    position = p;
    rotation = q;
}

Vector3f Transform::TransformPoint(const Vector3f& point)
{
    Vector3f p = point;
    for (Transform* a = this; a != nullptr; a = a->GetParent())
        p = a->m_LocalPosition + RotateVector(a->m_LocalRotation, Scale(a->m_LocalScale, p));
    return p;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point)
{
    // Root first: gather the chain (on the stack for ordinary depths), then
    // undo it from the top down.
    Transform* local[kMaxCachedChain];
    std::vector<Transform*> deep;
    int count = 0;
    for (Transform* a = this; a != nullptr; a = a->GetParent())
    {
        if (count < kMaxCachedChain)
            local[count] = a;
        else
        {
            if (deep.empty())
                deep.assign(local, local + kMaxCachedChain);
            deep.push_back(a);
        }
        ++count;
    }
    Transform* const* chain = deep.empty() ? local : deep.data();
    Vector3f v = point;
    for (int i = count; i-- > 0;)
    {
        const Transform* t = chain[i];
        v = RotateVector(InverseRotation(t->m_LocalRotation), v - t->m_LocalPosition);
        if (t->m_ScaleClass != kNoScaleTransform)
            v = Scale(v, SafeReciprocal(t->m_LocalScale));
    }
    return v;
}

Vector3f Transform::TransformDirection(const Vector3f& direction)
{
    return RotateVector(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction)
{
    return RotateVector(InverseRotation(GetRotation()), direction);
}

Matrix3x3f Transform::GetWorldRotationAndScale()
{
    // parent's result * R * S, folded upwards without recursion.
    Matrix3x3f m = Multiply(RotationMatrix(m_LocalRotation), ScaleMatrix(m_LocalScale));
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        m = Multiply(Multiply(RotationMatrix(a->m_LocalRotation), ScaleMatrix(a->m_LocalScale)), m);
    return m;
}

Vector3f Transform::GetWorldScaleLossy()
{
    const Matrix3x3f m = Multiply(RotationMatrix(InverseRotation(GetRotation())), GetWorldRotationAndScale());
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale)
{
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();
    const Matrix3x3f local = Multiply(inverse, worldRotationAndScale);
    m_LocalScale = Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    RecalculateScaleClass();
    NotifyChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::SetPosition(const Vector3f& position)
{
    Transform* parent = GetParent();
    SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    Transform* parent = GetParent();
    const Quaternionf local = parent != nullptr ? InverseRotation(parent->GetRotation()) * rotation : rotation;
    m_LocalRotation = NormalizeOrIdentity(local);
    NotifyChanged(kRotationChanged);
}

void Transform::SetRotationNoNormalize(const Quaternionf& rotation)
{
    Transform* parent = GetParent();
    m_LocalRotation = parent != nullptr ? InverseRotation(parent->GetRotation()) * rotation : rotation;
    NotifyChanged(kRotationChanged);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationSilently(position, rotation);
    NotifyChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationSilently(const Vector3f& position, const Quaternionf& rotation)
{
    Transform* parent = GetParent();
    if (parent != nullptr)
    {
        m_LocalPosition = parent->InverseTransformPoint(position);
        m_LocalRotation = NormalizeOrIdentity(InverseRotation(parent->GetRotation()) * rotation);
    }
    else
    {
        m_LocalPosition = position;
        m_LocalRotation = NormalizeOrIdentity(rotation);
    }
}

void Transform::SetPositionSilently(const Vector3f& position)
{
    Transform* parent = GetParent();
    m_LocalPosition = parent != nullptr ? parent->InverseTransformPoint(position) : position;
}

void Transform::SetPositionWithLocalOffset(const Vector3f& point, const Vector3f& offset)
{
    SetPosition(point + (TransformPoint(offset) - GetPosition()));
}

void Transform::RotateAroundLocal(const Vector3f& axis, float angle)
{
    if (SqrMagnitude(axis) <= 1e-5f)
        return;
    const Quaternionf q = AxisAngleToQuaternion(Normalize(axis), angle);
    const Quaternionf rotated = m_LocalRotation * q;
    m_LocalRotation = Quaternionf::Divide(rotated, Magnitude(rotated));
    NotifyChanged(kRotationChanged);
}

void Transform::RotateAround(const Vector3f& worldAxis, float angle)
{
    RotateAroundLocal(InverseTransformDirection(worldAxis), angle);
}

// --- Matrices --------------------------------------------------------------

int Transform::ComputeLocalMatrix(Matrix4x4f& out) const
{
    if (m_ScaleClass == kNoScaleTransform)
        out.SetTR(m_LocalPosition, m_LocalRotation);
    else
        out.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m_ScaleClass;
}

int Transform::FinalizeType(int bits)
{
    if ((bits & kNonUniformScaleTransform) != 0)
        bits &= ~kUniformScaleTransform;
    if ((bits & kOddNegativeScaleTransform) != 0)
    {
        const Vector3f s = GetWorldScaleLossy();
        const int negatives = (s.x < 0.0f) + (s.y < 0.0f) + (s.z < 0.0f);
        if ((negatives & 1) == 0)
            bits &= ~kOddNegativeScaleTransform;
    }
    return bits;
}

int Transform::ComputeWorldMatrixByWalking(Matrix4x4f& out)
{
    Matrix4x4f m;
    int bits = ComputeLocalMatrix(m);
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        if (a->m_WorldMatrixCacheValid)
        {
            m = Multiply(a->m_WorldMatrixCache, m);
            bits |= a->m_WorldMatrixCacheType;
            break;
        }
        Matrix4x4f local;
        bits |= a->ComputeLocalMatrix(local);
        m = Multiply(local, m);
    }
    m_WorldMatrixCache = m;
    m_WorldMatrixCacheType = uint8_t(FinalizeType(bits));
    m_WorldMatrixCacheValid = 1;
    out = m;
    return m_WorldMatrixCacheType;
}

int Transform::ComputeWorldMatrix(Matrix4x4f& out)
{
    if (m_WorldMatrixCacheValid)
    {
        out = m_WorldMatrixCache;
        return m_WorldMatrixCacheType;
    }

    // The uncached chain, this transform first, on the stack.
    Transform* chain[kMaxCachedChain];
    int count = 0;
    chain[count++] = this;
    Transform* anchor = nullptr;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        if (a->m_WorldMatrixCacheValid)
        {
            anchor = a;
            break;
        }
        if (count == kMaxCachedChain - 1)
        {
            // Beyond the array: the walking method fills the next ancestor's
            // cache, which then anchors this chain.
            Matrix4x4f ignored;
            a->ComputeWorldMatrixByWalking(ignored);
            anchor = a;
            break;
        }
        chain[count++] = a;
    }

    Transform* above = anchor;
    for (int i = count - 1; i >= 0; --i)
    {
        Transform* t = chain[i];
        Matrix4x4f local;
        int bits = t->ComputeLocalMatrix(local);
        if (above != nullptr)
        {
            t->m_WorldMatrixCache = Multiply(above->m_WorldMatrixCache, local);
            bits |= above->m_WorldMatrixCacheType;
        }
        else
            t->m_WorldMatrixCache = local;
        t->m_WorldMatrixCacheType = uint8_t(t->FinalizeType(bits));
        t->m_WorldMatrixCacheValid = 1;
        above = t;
    }
    out = m_WorldMatrixCache;
    return m_WorldMatrixCacheType;
}

Matrix4x4f Transform::GetLocalToWorldMatrix()
{
    Matrix4x4f m;
    ComputeWorldMatrix(m);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrix()
{
    // Each transform's inverse local matrix times its parent's result,
    // folded upwards without recursion.
    Matrix4x4f m;
    m.SetIdentity();
    for (Transform* a = this; a != nullptr; a = a->GetParent())
    {
        Matrix4x4f inverse;
        inverse.SetTRInverse(a->m_LocalPosition, a->m_LocalRotation);
        if (a->m_ScaleClass != kNoScaleTransform)
        {
            Matrix4x4f scale;
            scale.SetScale(SafeReciprocal(a->m_LocalScale));
            inverse = Multiply(scale, inverse);
        }
        m = Multiply(m, inverse);
    }
    return m;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale()
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale()
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTRInverse(position, rotation);
    return m;
}

int Transform::ComputeWorldMatrixForRenderer(Matrix4x4f& world, Matrix4x4f& scaleOnly, float& uniformScale)
{
    uniformScale = m_LocalScale.x;
    int bits = ComputeLocalMatrix(world);
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        Matrix4x4f local;
        bits |= a->ComputeLocalMatrix(local);
        world = Multiply(local, world);
        uniformScale *= a->m_LocalScale.x;
    }
    if ((bits & kNonUniformScaleTransform) != 0)
    {
        bits = FinalizeType(bits);
        scaleOnly = Multiply(GetWorldToLocalMatrixNoScale(), world);
        ClearTranslation(scaleOnly);
        world = GetLocalToWorldMatrixNoScale();
        uniformScale = 1.0f;
    }
    else
        scaleOnly.SetIdentity();
    return bits;
}

int Transform::GetWorldScaleMatrix(Matrix4x4f& out)
{
    Matrix4x4f world;
    const int type = ComputeWorldMatrix(world);
    if ((type & (kUniformScaleTransform | kNonUniformScaleTransform)) != 0)
    {
        out = Multiply(GetWorldToLocalMatrixNoScale(), world);
        ClearTranslation(out);
    }
    else
        out.SetIdentity();
    return type;
}

int Transform::GetPositionAndRotationWithType(Vector3f& position, Quaternionf& rotation)
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    int bits = m_ScaleClass;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        p = a->m_LocalPosition + RotateVector(a->m_LocalRotation, Scale(a->m_LocalScale, p));
        q = a->m_LocalRotation * q;
        bits |= a->m_ScaleClass;
    }
    position = p;
    rotation = q;
    return FinalizeType(bits);
}

// --- Change notification ---------------------------------------------------

void Transform::NotifyChanged(int mask)
{
    // A leaf (the common case) needs no work list.
    if (GetChildrenCount() == 0)
    {
        m_WorldMatrixCacheValid = 0;
        GameObject* gameObject = GetGameObjectPtr();
        if (gameObject != nullptr && (gameObject->GetSupportedMessages() & kSupportsTransformChanged) != 0)
        {
            MessageData data(kMessageParameterInt, mask);
            gameObject->SendMessageToAllComponents(EngineMessages::kOnTransformChanged, data);
        }
        return;
    }
    // Depth first, parent before children, without recursion.
    struct Pending
    {
        Transform* transform;
        int mask;
    };
    std::vector<Pending> stack;
    stack.push_back({this, mask});
    while (!stack.empty())
    {
        const Pending current = stack.back();
        stack.pop_back();
        Transform* t = current.transform;
        t->m_WorldMatrixCacheValid = 0;
        GameObject* gameObject = t->GetGameObjectPtr();
        if (gameObject != nullptr && (gameObject->GetSupportedMessages() & kSupportsTransformChanged) != 0)
        {
            MessageData data(kMessageParameterInt, current.mask);
            gameObject->SendMessageToAllComponents(EngineMessages::kOnTransformChanged, data);
        }
        for (int i = t->GetChildrenCount(); i-- > 0;)
            if (Transform* child = t->GetChild(i))
                stack.push_back({child, current.mask | kPositionChanged});
    }
}

void Transform::ClearWorldMatrixCaches()
{
    std::vector<Transform*> stack;
    stack.push_back(this);
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        t->m_WorldMatrixCacheValid = 0;
        for (int i = 0; i < t->GetChildrenCount(); ++i)
            if (Transform* child = t->GetChild(i))
                stack.push_back(child);
    }
}

// --- Hierarchy ---------------------------------------------------------------

bool Transform::SetParent(Transform* parent, int flags)
{
    GameObject* own = GetGameObjectPtr();
    if (own != nullptr && own->IsDestroying())
        return false;
    if (parent != nullptr)
    {
        GameObject* parentObject = parent->GetGameObjectPtr();
        if (parentObject != nullptr && parentObject->IsDestroying())
            return false;
    }
    for (Transform* a = parent; a != nullptr; a = a->GetParent())
        if (a == this)
            return false;

    Vector3f worldPosition;
    Quaternionf worldRotation;
    GetPositionAndRotation(worldPosition, worldRotation);
    const Matrix3x3f worldRotationAndScale = GetWorldRotationAndScale();

    if (GetParent() != nullptr)
        RemoveFromParent();
    if (parent != nullptr)
        parent->m_Children.push_back(CachedPPtr<Transform>(this));
    m_Father.SetPointer(parent);

    int mask = kPositionChanged | kRotationChanged | kScaleChanged | kParentingChanged;
    if ((flags & kWorldPositionStays) != 0)
    {
        SetRotation(worldRotation);
        SetPosition(worldPosition);
        SetWorldRotationAndScale(worldRotationAndScale);
        mask = kParentingChanged;
    }
    NotifyChanged(mask);
    ClearWorldMatrixCaches();
    return true;
}

void Transform::RemoveFromParent()
{
    Transform* parent = GetParent();
    if (parent == nullptr)
        return;
    TransformList& siblings = parent->m_Children;
    if (siblings.empty())
        return;
    if (RefersTo(siblings.data()[siblings.size() - 1], this))
    {
        siblings.pop_back();
        return;
    }
    CachedPPtr<Transform>* entries = siblings.data();
    const int count = int(siblings.size());
    for (int i = 0; i < count; ++i)
    {
        if (RefersTo(entries[i], this))
        {
            for (int k = i; k + 1 < count; ++k)
                entries[k] = entries[k + 1];
            siblings.pop_back();
            return;
        }
    }
}

Transform& Transform::GetRoot()
{
    Transform* t = this;
    while (Transform* parent = t->GetParent())
        t = parent;
    return *t;
}

int Transform::GetDepth()
{
    int depth = 0;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        ++depth;
    return depth;
}

bool Transform::HasAncestor(const Transform* ancestor)
{
    for (Transform* a = this; a != nullptr; a = a->GetParent())
        if (a == ancestor)
            return true;
    return false;
}

Transform* Transform::FindChildByPath(const char* path)
{
    FindNestingGuard guard;
    if (s_FindNesting > kMaxFindNesting || path == nullptr)
        return nullptr;
    if (path[0] == '/')
        return FindTransformByAbsolutePath(path);

    const char* slash = std::strchr(path, '/');
    const size_t segmentLength = slash != nullptr ? size_t(slash - path) : std::strlen(path);

    if (path[0] == '.' && path[1] == '.')
    {
        if (path[2] == '/')
        {
            Transform* parent = GetParent();
            return parent != nullptr ? parent->FindChildByPath(path + 3) : nullptr;
        }
        if (path[2] == '\0')
            return GetParent();
    }

    for (int i = 0; i < GetChildrenCount(); ++i)
    {
        Transform* child = GetChild(i);
        if (child == nullptr)
            continue;
        GameObject* gameObject = child->GetGameObjectPtr();
        const char* name = gameObject != nullptr ? gameObject->GetName() : "";
        if (std::strlen(name) != segmentLength || std::memcmp(name, path, segmentLength) != 0)
            continue;
        if (slash == nullptr)
            return child;
        return child->FindChildByPath(slash + 1);
    }
    return nullptr;
}

namespace
{
Transform* TryAbsolutePathOn(GameObject& gameObject, const char* path, bool requireRoot)
{
    const char* name = gameObject.GetName();
    const size_t nameLength = std::strlen(name);
    if (std::strncmp(path, name, nameLength) != 0)
        return nullptr;
    const char* rest = path + nameLength;
    if (*rest != '/' && *rest != '\0')
        return nullptr;
    if (*rest == '/')
        ++rest;
    Transform* transform = gameObject.GetTransformPtr();
    if (transform == nullptr)
        return nullptr;
    if (requireRoot && transform->GetParent() != nullptr)
        return nullptr;
    if (*rest == '\0' && gameObject.IsActive())
        return transform;
    Transform* found = transform->FindChildByPath(rest);
    if (found == nullptr)
        return nullptr;
    GameObject* foundObject = found->GetGameObjectPtr();
    return foundObject != nullptr && foundObject->IsActive() ? found : nullptr;
}

Transform* TryAbsolutePathOnList(GameObject::ActiveList& list, const char* path, bool requireRoot)
{
    for (ListNode<GameObject>* node = list.begin(); node != list.end(); node = node->GetNext())
        if (Transform* hit = TryAbsolutePathOn(*node->GetData(), path, requireRoot))
            return hit;
    return nullptr;
}
} // namespace

Transform* FindTransformByAbsolutePath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    bool requireRoot = false;
    if (path[0] == '/')
    {
        requireRoot = true;
        ++path;
    }
    if (path[0] == '\0')
        return nullptr;
    if (Transform* hit = TryAbsolutePathOnList(GameObject::GetActiveTaggedGameObjects(), path, requireRoot))
        return hit;
    return TryAbsolutePathOnList(GameObject::GetActiveUntaggedGameObjects(), path, requireRoot);
}

void Transform::BroadcastMessageInHierarchy(const MessageIdentifier& message, MessageData& data)
{
    std::vector<Transform*> stack;
    stack.push_back(this);
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        if (GameObject* gameObject = t->GetGameObjectPtr())
            gameObject->SendMessageToAllComponents(message, data);
        for (int i = t->GetChildrenCount(); i-- > 0;)
            if (Transform* child = t->GetChild(i))
                stack.push_back(child);
    }
}
