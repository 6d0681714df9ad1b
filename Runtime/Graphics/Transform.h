// Transform: the node of the scene graph.
//
// Holds the position, rotation and scale relative to the parent, the parent
// and the ordered children. World values are derived from the chain of local
// values at call time; only the local-to-world matrix is cached (per node,
// valid until a change notification reaches it). Every change is announced to
// the game object and the whole subtree through "OnTransformChanged" with a
// change mask (1 position, 2 rotation, 8 scale, 32 parent); game objects whose
// components handle no such message are skipped, caches are always cleared.
//
// Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include "Runtime/Graphics/TransformType.h"

#include <cstdint>


// Bits of the "OnTransformChanged" argument.
enum TransformChangeMask
{
    kPositionChanged = 1,
    kRotationChanged = 2,
    kScaleChanged = 8,
    kParentingChanged = 32,
};

enum SetParentFlags
{
    kWorldPositionStays = 1,
};

// The scale class of a local scale (1, 2, 4 or 4|8, 12 for equal factors that
// are not positive).
int ComputeScaleClass(const Vector3f& scale);

class Transform : public Component
{
public:
    enum { kClassID = 4 };
    static const char* GetTypeString() { return "Transform"; }
    // Chains longer than this are split by the walking method.
    static const int kMaxCachedChain = 32;

    typedef dynamic_array<CachedPPtr<Transform>> TransformList;

    Transform(MemoryLabel label, ObjectCreationMode mode);
    ~Transform() override;

    void AfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    int GetClassID() const override { return kClassID; }
    int GetSupportedMessages() override;

    // Local values.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    int GetScaleClass() const { return m_ScaleClass; }
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void StoreLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void SetLocalEulerAngles(const Vector3f& degrees);
    Vector3f GetLocalEulerAngles() const;

    // Hierarchy access (children resolve on first use).
    Transform* GetParent() { return m_Father.Resolve(); }
    int GetChildrenCount() const { return int(m_Children.size()); }
    Transform* GetChild(int index) { return m_Children.data()[index].Resolve(); }
    TransformList& GetChildrenInternal() { return m_Children; }
    void SetParentInternal(Transform* parent) { m_Father.SetPointer(parent); }

    // World values, walking the chain.
    Vector3f GetPosition();
    Quaternionf GetRotation();
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation);
    Vector3f GetWorldScaleLossy();
    Vector3f TransformPoint(const Vector3f& point);
    Vector3f InverseTransformPoint(const Vector3f& point);
    Vector3f TransformDirection(const Vector3f& direction);
    Vector3f InverseTransformDirection(const Vector3f& direction);

    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationNoNormalize(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    // No message, the cached matrix stays.
    void SetPositionAndRotationSilently(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionSilently(const Vector3f& position);
    void SetPositionWithLocalOffset(const Vector3f& point, const Vector3f& offset);
    void RotateAroundLocal(const Vector3f& axis, float angle);
    void RotateAround(const Vector3f& worldAxis, float angle);

    // Matrices.
    int ComputeWorldMatrix(Matrix4x4f& out);
    // The walking method: the chain folded up to the first valid cache,
    // caching only this transform.
    int ComputeWorldMatrixByWalking(Matrix4x4f& out);
    Matrix4x4f GetLocalToWorldMatrix();
    Matrix4x4f GetWorldToLocalMatrix();
    Matrix4x4f GetLocalToWorldMatrixNoScale();
    Matrix4x4f GetWorldToLocalMatrixNoScale();
    int ComputeWorldMatrixForRenderer(Matrix4x4f& world, Matrix4x4f& scaleOnly, float& uniformScale);
    int GetWorldScaleMatrix(Matrix4x4f& out);
    int GetPositionAndRotationWithType(Vector3f& position, Quaternionf& rotation);
    Matrix3x3f GetWorldRotationAndScale();
    void SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale);
    bool IsWorldMatrixCacheValid() const { return m_WorldMatrixCacheValid != 0; }

    // Hierarchy changes and searches.
    bool SetParent(Transform* parent, int flags = kWorldPositionStays);
    void RemoveFromParent();
    Transform& GetRoot();
    int GetDepth();
    bool HasAncestor(const Transform* ancestor);
    Transform* FindChildByPath(const char* path);
    void BroadcastMessageInHierarchy(const MessageIdentifier& message, MessageData& data);

    void NotifyChanged(int mask);
    // Clears the cached matrices of this transform and its subtree.
    void ClearWorldMatrixCaches();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
        transfer.Transfer(m_LocalRotation, "m_LocalRotation", kMetaPlainValue);
        transfer.Transfer(m_LocalPosition, "m_LocalPosition", kMetaPlainValue);
        transfer.Transfer(m_LocalScale, "m_LocalScale", kMetaPlainValue);
        RecalculateScaleClass();
        if ((transfer.GetFlags() & kTransferCloning) == 0)
        {
            transfer.Transfer(m_Children, "m_Children", kMetaHierarchyLink | kMetaStrongReference | kMetaHidden);
            transfer.Transfer(m_Father, "m_Father", kMetaHierarchyLink | kMetaHidden);
        }
    }
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    static void RegisterClass();

    // Recomputes the scale class after the local scale was written directly
    // (the animation samplers write m_LocalScale through a pointer).
    void UpdateScaleClass() { RecalculateScaleClass(); }

    // A 4-bit scratch mark in the flag word, used by walks that tag
    // transforms (the curve binder marks the animated ones). Not saved.
    void SetScratchMark(int bits) { m_Flags = uint8_t(m_Flags | (bits & kScratchMarkMask)); }
    bool HasScratchMark(int bits) const { return (m_Flags & bits & kScratchMarkMask) != 0; }
    // Clears bits of the mark on this transform and every descendant.
    void ClearScratchMarkInHierarchy(int bits);
    enum { kScratchMarkMask = 0x0F };

private:
    int ComputeLocalMatrix(Matrix4x4f& out) const;
    void RecalculateScaleClass() { m_ScaleClass = uint8_t(ComputeScaleClass(m_LocalScale)); }
    // Applies the odd-negative rule to combined bits.
    int FinalizeType(int bits);

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    Matrix4x4f m_WorldMatrixCache;
    uint8_t m_WorldMatrixCacheType;
    uint8_t m_WorldMatrixCacheValid;
    uint8_t m_ScaleClass;
    uint8_t m_Flags = 0; // low four bits: the scratch mark
    TransformList m_Children;
    CachedPPtr<Transform> m_Father;
};

// A search by path from the active game objects: "/Root/a/b" requires the
// first name to be a root, "Name/a" may start at any active game object.
Transform* FindTransformByAbsolutePath(const char* path);
