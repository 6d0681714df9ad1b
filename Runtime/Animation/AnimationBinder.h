// Curve binding: a clip's curves name their targets by a transform path below
// the animated root, a component class (and a script for script components)
// and an attribute. Binding turns these names once into direct write targets
// (a field of a component, a transform's local rotation, position or scale,
// or a material property of a renderer) that the samplers then write through
// plain pointers.
//
// Material properties go through AnimationMaterialAccess: it finds a game
// object's renderer, interns property names and writes the values. The
// animation classes install the one over real renderers and materials
// (RendererMaterialAccess) at start-up; without one, material curves stay
// unbound.
#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtr.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class AnimationClip;
class Component;
class GameObject;
class MonoScript;
class Object;
class Transform;
class TypeTree;

// ELF hash of a string, its bytes taken as signed 8-bit values.
uint32_t ELFHash(const char* text);

// Identity of one animated property.
struct CurveID
{
    std::string path;
    int classID = 0;
    std::string attribute;
    PPtr<MonoScript> script; // ClassID 114 only
    uint32_t hash = 0;

    CurveID() = default;
    CurveID(const std::string& path, int classID, const std::string& attribute, PPtr<MonoScript> script,
            uint32_t cachedHash = 0);
    // ELFHash(path) ^ ELFHash(attribute) ^ classID; 0 and 1 become 2.
    static uint32_t ComputeHash(const std::string& path, const std::string& attribute, int classID);

    bool operator==(const CurveID& other) const
    {
        return hash == other.hash && classID == other.classID && path == other.path &&
               attribute == other.attribute && script == other.script;
    }
};

struct CurveIDHasher
{
    size_t operator()(const CurveID& id) const { return id.hash; }
};

// The identities of a component's curves, each with its index (insertion
// order, 0..n-1).
class CurveIDSet
{
public:
    CurveIDSet() { m_Lookup.reserve(1024); }
    // The index of id, inserting it at the end when new.
    int Insert(const CurveID& id);
    // The index of id, or -1.
    int Find(const CurveID& id) const;
    int Size() const { return int(m_Order.size()); }
    const CurveID& At(int index) const { return m_Order[size_t(index)]; }
    // Drops the identities whose keep flag is false and renumbers the others
    // 0..m-1 in their order.
    void Compact(const std::vector<bool>& keep);
    void Clear();

private:
    std::unordered_map<CurveID, int, CurveIDHasher> m_Lookup;
    std::vector<CurveID> m_Order;
};

enum AnimationBindType
{
    kUnbound = 0,
    kBindFloat = 1,
    kBindTransformRotation = 2,
    kBindTransformPosition = 3,
    kBindTransformScale = 4,
    kBindFloatToBool = 5,
    kBindMaterialFloat = 6,
    kBindMaterialColorComponent = 7,
    kBindMaterialTextureFloat = 8,
    kBindMaterialTexturePlacement = 9,
};

// The material bind word: (name ID << 4) | (component << 28) | kind.
inline int MaterialBindKind(uint32_t bindType)
{
    return int(bindType & 0xF);
}
inline int MaterialBindComponent(uint32_t bindType)
{
    return int(bindType >> 28);
}
inline int MaterialBindNameID(uint32_t bindType)
{
    return int((bindType >> 4) & 0xFFFFF);
}

struct BoundCurve
{
    void* targetPtr = nullptr; // for material kinds: index into the renderer-material list
    uint32_t bindType = kUnbound;
    uint32_t stateMask = 0;
    Object* targetObject = nullptr; // the component written (the renderer for materials)
};

// (material index, renderer), unique per pair.
typedef std::pair<int, Component*> RendererMaterial;

// What the curve binder needs of the materials code.
struct AnimationMaterialAccess
{
    // The game object's first renderer, or null.
    Component* (*findRenderer)(GameObject& go);
    // The shader property name identifier of name (0 to 0xFFFFF), or -1
    // when it has none that fits the bind word.
    int (*propertyNameID)(const char* name);
    int (*materialCount)(Component& renderer);
    // The setters on the renderer's material at index (below the count).
    void (*setFloat)(Component& renderer, int materialIndex, int nameID, float value);
    void (*setColorComponent)(Component& renderer, int materialIndex, int nameID, int component, float value);
    void (*setTexturePlacementComponent)(Component& renderer, int materialIndex, int nameID, int component,
                                         float value);
    void (*setTexturePropertyFloat)(Component& renderer, int materialIndex, int nameID, float value);
};
// Installs (or with null removes) the material access.
void SetAnimationMaterialAccess(const AnimationMaterialAccess* access);
// The access over Renderer and Material.
const AnimationMaterialAccess& RendererMaterialAccess();

namespace AnimationBinder
{
// Resolves attribute on target (a component; the renderer for ClassID 21).
bool CalculateTargetPtr(int classID, Object* target, const char* attribute, void*& outPtr,
                        uint32_t& outBindType);
// Resolves the path below root, the component and the attribute.
bool BindCurve(const CurveID& id, BoundCurve& out, Transform& root);
// Binds every identity of set (dropping and renumbering the unbound ones)
// into bound, records new (material, renderer) pairs, lists the topmost
// animated transforms depth first and collects the transform mask (1
// position, 2 rotation, 8 scale).
void BindCurves(CurveIDSet& set, Transform& root, std::vector<BoundCurve>& bound,
                std::vector<RendererMaterial>& rendererMaterials, std::vector<Transform*>& affectedTransforms,
                int& transformMask);

// Writes value through a float, bool or material binding.
void SetFloatValue(const BoundCurve& bound, float value,
                   const std::vector<RendererMaterial>* rendererMaterials);
void SetVector3Value(const BoundCurve& bound, const Vector3f& value);
void SetRotationValue(const BoundCurve& bound, const Quaternionf& value);
// Tells each target of a float or bool binding once per run of consecutive
// bindings with that target (after-load step, mode 0).
void NotifyFloatTargets(const std::vector<BoundCurve>& bound);

// Frees the type-tree cache.
void CleanupTypeTreeCache();
} // namespace AnimationBinder

// The scratch-mark bit the binder uses on animated transforms.
enum
{
    kAnimatedTransformMark = 1
};

// Samples clip at time onto go (no Animation component): the rotation,
// position, scale and float curves with at least two keys.
void SampleAnimation(GameObject& go, AnimationClip& clip, float time, int wrapMode);
