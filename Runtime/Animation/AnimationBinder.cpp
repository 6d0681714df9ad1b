/*
 * Turns curve identities into a raw pointer plus a bind word, then writes sampled values through
 * that pair. BindCurve finds the transform and component and passes the component to
 * CalculateTargetPtr, which picks the address and kind; BindCurves does this for a whole set and
 * keeps bound and set matched by index. For material kinds the pointer holds a number, not an
 * address, so SetFloatValue needs the list that BindCurves filled. The material access pointer and
 * the type-tree cache are shared state without a lock. SampleAnimation binds, writes and discards
 * its curves one at a time.
 */
#include "Runtime/Animation/AnimationBinder.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace
{
const AnimationMaterialAccess* s_MaterialAccess = nullptr;

// ClassID -> the type tree of a component of that class (never script
// components, whose tree depends on the script).
std::map<int, std::unique_ptr<TypeTree>>& TypeTreeCache()
{
    static std::map<int, std::unique_ptr<TypeTree>> cache;
    return cache;
}

enum
{
    kMaterialClassID = 21,
    kScriptClassID = 114,
    kByteFieldMetaFlag = 0x100,
};

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// "[N]." prefix, property name and optional suffix of a material attribute.
bool CalculateMaterialTarget(const char* attribute, void*& outPtr, uint32_t& outBindType)
{
    if (s_MaterialAccess == nullptr)
        return false;
    const char* rest = attribute;
    long materialIndex = 0;
    if (*rest == '[')
    {
        char* end = nullptr;
        materialIndex = std::strtol(rest + 1, &end, 10);
        // Requires a number closed by "]."; end[1] is read only once *end is ']', so the scan
        // stops at the terminator. "[2]._Color" gives index 2 and leaves "_Color", while "[2]" and
        // "[]._Color" fail. Without a bracket the index stays 0.
        if (end == rest + 1 || *end != ']' || end[1] != '.' || materialIndex < 0)
            return false;
        rest = end + 2;
    }
    std::string name = rest;
    int kind = kBindMaterialFloat;
    int component = 0;
    size_t dot = name.find('.');
    if (dot != std::string::npos)
    {
        std::string suffix = name.substr(dot + 1);
        // Taken before the resize below cuts the suffix off: "_MainTex.offset.x" is split at its
        // first dot, and the final 'x' is what tells the two axes apart.
        char last = name.empty() ? 0 : name.back();
        name.resize(dot);
        // Apart from 'r', the first letter of the suffix alone decides the kind. "_Color.g" gives
        // color component 1, "_MainTex.scale.y" placement component 1 and "_MainTex.offset.x"
        // placement component 2. A trailing dot with nothing after it fails in the default case.
        switch (suffix.empty() ? 0 : suffix[0])
        {
        case 'r':
            kind = suffix.size() == 1 ? kBindMaterialColorComponent : kBindMaterialTextureFloat;
            component = 0;
            break;
        case 'x':
            kind = kBindMaterialColorComponent;
            component = 0;
            break;
        case 'g':
        case 'y':
            kind = kBindMaterialColorComponent;
            component = 1;
            break;
        case 'b':
        case 'z':
            kind = kBindMaterialColorComponent;
            component = 2;
            break;
        case 'a':
        case 'w':
            kind = kBindMaterialColorComponent;
            component = 3;
            break;
        case 's':
            kind = kBindMaterialTexturePlacement;
            component = last == 'x' ? 0 : 1;
            break;
        case 'o':
            kind = kBindMaterialTexturePlacement;
            component = last == 'x' ? 2 : 3;
            break;
        default:
            return false;
        }
    }
    const int propertyID = s_MaterialAccess->propertyNameID(name.c_str());
    if (propertyID < 0)
        return false;
    // The name takes bits 4 to 23, the component bits 28 to 31 and the kind bits 0 to 3. Name ID 5
    // with color component 1 packs to 0x50 | 0x10000000 | 7 = 0x10000057.
    uint32_t nameID = uint32_t(propertyID) & 0xFFFFF;
    outBindType = (nameID << 4) | (uint32_t(component) << 28) | uint32_t(kind);
    // The index itself is stored as the pointer value and must not be dereferenced; BindCurves and
    // SampleAnimation read it back and replace it with a list index.
    outPtr = reinterpret_cast<void*>(intptr_t(materialIndex));
    return true;
}

uint32_t BindTypeOfNode(const TypeTree& node)
{
    if (node.m_Type == "float")
        return kBindFloat;
    if (node.m_Type == "bool")
        return kBindFloatToBool;
    // A UInt8 field counts as a bool only with this meta flag. Integers and other types stay
    // unbound, since SetFloatValue can write a plain field only as a float or a single byte.
    if (node.m_Type == "UInt8" && (node.m_MetaFlag & kByteFieldMetaFlag) != 0)
        return kBindFloatToBool;
    return kUnbound;
}

Component* FindScriptComponent(GameObject& go, const PPtr<MonoScript>& scriptReference)
{
    MonoScript* script = scriptReference.Resolve();
    MonoClass* wanted = script != nullptr ? script->GetScriptClass() : nullptr;
    if (wanted == nullptr)
        return nullptr;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        // The class ID test makes the cast below valid. The first script of the wanted class or a
        // subclass wins; a second match on the same object is not reached.
        if (go.GetComponentClassIDAtIndex(i) != kScriptClassID)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(go.GetComponentAtIndex(i));
        MonoClass* klass = behaviour != nullptr ? behaviour->GetScriptClass() : nullptr;
        if (klass != nullptr && (klass == wanted || mono_class_is_subclass_of(klass, wanted, false)))
            return behaviour;
    }
    return nullptr;
}

// Whether the affected-transform walk reached every marked transform.
void CollectTopmostMarked(Transform& transform, std::vector<Transform*>& out)
{
    // Stops at a marked transform without visiting its children: with A, its child B and its
    // sibling C all marked, out receives A and C, so each entry stands for a whole subtree.
    if (transform.HasScratchMark(kAnimatedTransformMark))
    {
        out.push_back(&transform);
        return;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectTopmostMarked(*child, out);
}
} // namespace

uint32_t ELFHash(const char* text)
{
    uint32_t h = 0;
    for (const char* p = text; *p != 0; ++p)
    {
        // Bytes above 0x7F are sign-extended, so they subtract; an unsigned cast would change the
        // hash of non-ASCII names. "ab" gives 0x61, then 0x610 + 0x62 = 0x672.
        h = (h << 4) + uint32_t(int32_t(static_cast<signed char>(*p)));
        // Folds the top four bits into bits 4 to 7 and clears them, which keeps the result within
        // 28 bits and the next shift from losing bits.
        uint32_t g = h & 0xF0000000u;
        h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

uint32_t CurveID::ComputeHash(const std::string& path, const std::string& attribute, int classID)
{
    // The script isn't part of the hash, so curves that differ only by script collide and are
    // separated by operator==. A result is at least 2 and can be handed back as cachedHash, where
    // 0 means compute it.
    uint32_t hash = ELFHash(path.c_str()) ^ ELFHash(attribute.c_str()) ^ uint32_t(classID);
    return hash < 2 ? 2 : hash;
}

// A nonzero cachedHash is taken as it is. It must equal ComputeHash of the same fields, because
// operator== compares hashes too and a different value would make equal identities count as two.
CurveID::CurveID(const std::string& path_, int classID_, const std::string& attribute_,
                 PPtr<MonoScript> script_, uint32_t cachedHash)
    : path(path_), classID(classID_), attribute(attribute_), script(script_),
      hash(cachedHash != 0 ? cachedHash : ComputeHash(path_, attribute_, classID_))
{
}

int CurveIDSet::Insert(const CurveID& id)
{
    auto found = m_Lookup.find(id);
    if (found != m_Lookup.end())
        return found->second;
    int index = int(m_Order.size());
    m_Lookup.emplace(id, index);
    m_Order.push_back(id);
    return index;
}

int CurveIDSet::Find(const CurveID& id) const
{
    auto found = m_Lookup.find(id);
    return found != m_Lookup.end() ? found->second : -1;
}

// Copies the kept identities out first, because Clear empties both containers, then reinserts them
// to renumber. Keep flags {true, false, true} move the third identity from index 2 to 1, so
// indices held elsewhere become stale. Positions past the end of keep are dropped.
void CurveIDSet::Compact(const std::vector<bool>& keep)
{
    std::vector<CurveID> kept;
    for (size_t i = 0; i < m_Order.size(); ++i)
        if (i < keep.size() && keep[i])
            kept.push_back(m_Order[i]);
    Clear();
    for (const CurveID& id : kept)
        Insert(id);
}

void CurveIDSet::Clear()
{
    m_Lookup.clear();
    m_Order.clear();
}

void SetAnimationMaterialAccess(const AnimationMaterialAccess* access)
{
    // Only the address is kept, so the access object has to outlive its use here.
    s_MaterialAccess = access;
}

bool AnimationBinder::CalculateTargetPtr(int classID, Object* target, const char* attribute, void*& outPtr,
                                         uint32_t& outBindType)
{
    outPtr = nullptr;
    outBindType = kUnbound;
    if (target == nullptr || attribute == nullptr)
        return false;
    // These three attributes must match in full and bind a whole vector or quaternion. The
    // pointers lead straight to the transform's fields, so later writes skip its methods. Another
    // attribute falls through to the type tree.
    if (classID == Transform::kClassID)
    {
        Transform& transform = *static_cast<Transform*>(target);
        if (std::strcmp(attribute, "m_LocalPosition") == 0)
        {
            outPtr = const_cast<Vector3f*>(&transform.GetLocalPosition());
            outBindType = kBindTransformPosition;
            return true;
        }
        if (std::strcmp(attribute, "m_LocalScale") == 0)
        {
            outPtr = const_cast<Vector3f*>(&transform.GetLocalScale());
            outBindType = kBindTransformScale;
            return true;
        }
        if (std::strcmp(attribute, "m_LocalRotation") == 0)
        {
            outPtr = const_cast<Quaternionf*>(&transform.GetLocalRotation());
            outBindType = kBindTransformRotation;
            return true;
        }
    }
    if (classID == kMaterialClassID)
        return CalculateMaterialTarget(attribute, outPtr, outBindType);

    std::unique_ptr<TypeTree> scriptTree;
    const TypeTree* tree = nullptr;
    if (classID == kScriptClassID)
    {
        // Built anew per call, since direct pointers in a script's tree belong to one instance.
        // The owner is declared outside this block so that the tree outlives the lookup below.
        scriptTree.reset(new TypeTree());
        BuildObjectTypeTree(*target, *scriptTree);
        tree = scriptTree.get();
    }
    else
    {
        // The first target of a class supplies the tree for later ones, so just offsets can be
        // taken from it, not addresses.
        std::unique_ptr<TypeTree>& cached = TypeTreeCache()[classID];
        if (!cached)
        {
            cached.reset(new TypeTree());
            BuildObjectTypeTree(*target, *cached);
        }
        tree = cached.get();
    }
    const TypeTree* node = FindTypeTreeChild(*tree, attribute);
    if (node == nullptr)
        return false;
    uint32_t bindType = BindTypeOfNode(*node);
    if (bindType == kUnbound)
        return false;
    if (node->m_ByteOffset >= 0)
    {
        outPtr = reinterpret_cast<uint8_t*>(target) + node->m_ByteOffset;
    }
    else if (classID == kScriptClassID)
    {
        // A field of the script's managed instance: the collector does not
        // move objects, so the address stays valid while the instance lives.
        MonoObject* instance = static_cast<MonoBehaviour*>(target)->GetInstance();
        if (instance == nullptr || node->m_DirectPtr == nullptr)
            return false;
        const uint8_t* start = reinterpret_cast<const uint8_t*>(instance);
        const uint8_t* field = static_cast<const uint8_t*>(node->m_DirectPtr);
        size_t size = size_t(mono_class_instance_size(mono_object_get_class(instance)));
        size_t fieldSize = bindType == kBindFloat ? sizeof(float) : 1;
        // Accepts the address only if the whole field lies inside the instance. With a size of 32,
        // a float at offset 28 ends at 32 and passes, one at 30 fails, and a one-byte bool at 31
        // passes.
        if (field < start || size_t(field - start) + fieldSize > size)
            return false;
        outPtr = node->m_DirectPtr;
    }
    else
    {
        return false;
    }
    outBindType = bindType;
    return true;
}

// Resolves transform, game object, component and attribute in that order and gives up at the first
// that is absent. On failure out stays in its default unbound state.
bool AnimationBinder::BindCurve(const CurveID& id, BoundCurve& out, Transform& root)
{
    out = BoundCurve();
    Transform* transform = &root;
    if (!id.path.empty())
        transform = root.FindChildByPath(id.path.c_str());
    if (transform == nullptr)
        return false;
    GameObject* go = transform->GetGameObjectPtr();
    if (go == nullptr)
        return false;
    Component* component = nullptr;
    if (id.classID == kMaterialClassID)
        component = s_MaterialAccess != nullptr ? s_MaterialAccess->findRenderer(*go) : nullptr;
    else if (id.classID == kScriptClassID)
        component = FindScriptComponent(*go, id.script);
    else if (id.classID == Transform::kClassID)
        component = transform;
    else
        component = go->QueryComponentDerivedFrom(id.classID);
    if (component == nullptr)
        return false;
    if (!CalculateTargetPtr(id.classID, component, id.attribute.c_str(), out.targetPtr, out.bindType))
        return false;
    out.targetObject = component;
    return true;
}

void AnimationBinder::BindCurves(CurveIDSet& set, Transform& root, std::vector<BoundCurve>& bound,
                                 std::vector<RendererMaterial>& rendererMaterials,
                                 std::vector<Transform*>& affectedTransforms, int& transformMask)
{
    bound.assign(size_t(set.Size()), BoundCurve());
    affectedTransforms.clear();
    transformMask = 0;
    root.ClearScratchMarkInHierarchy(kAnimatedTransformMark);

    std::vector<bool> keep(size_t(set.Size()), false);
    bool removed = false;
    for (int i = 0; i < set.Size(); ++i)
    {
        const CurveID& id = set.At(i);
        BoundCurve& entry = bound[size_t(i)];
        if (!BindCurve(id, entry, root))
        {
            entry = BoundCurve();
            removed = true;
            continue;
        }
        keep[size_t(i)] = true;
        if (id.classID == Transform::kClassID)
        {
            static_cast<Transform*>(entry.targetObject)->SetScratchMark(kAnimatedTransformMark);
            if (StartsWith(id.attribute, "m_LocalRotation"))
                transformMask |= 2;
            else if (StartsWith(id.attribute, "m_LocalPosition"))
                transformMask |= 1;
            else if (StartsWith(id.attribute, "m_LocalScale"))
                transformMask |= 8;
        }
        if ((entry.bindType & 0xF) >= kBindMaterialFloat && id.classID == kMaterialClassID)
        {
            // targetPtr still holds the material index here and becomes the pair's list position,
            // so two curves on material 1 of one renderer share an entry. The list isn't cleared
            // first, which keeps positions from earlier calls valid.
            RendererMaterial pair(int(reinterpret_cast<intptr_t>(entry.targetPtr)),
                                  static_cast<Component*>(entry.targetObject));
            size_t index = 0;
            while (index < rendererMaterials.size() && rendererMaterials[index] != pair)
                ++index;
            if (index == rendererMaterials.size())
                rendererMaterials.push_back(pair);
            entry.targetPtr = reinterpret_cast<void*>(intptr_t(index));
        }
    }
    // Both sides drop the same positions, so bound[i] still belongs to set.At(i) afterwards.
    if (removed)
    {
        std::vector<BoundCurve> compacted;
        for (size_t i = 0; i < bound.size(); ++i)
            if (keep[i])
                compacted.push_back(bound[i]);
        bound.swap(compacted);
        set.Compact(keep);
    }
    // Has to run while the marks are still set.
    CollectTopmostMarked(root, affectedTransforms);
    // The mark only serves this walk.
    root.ClearScratchMarkInHierarchy(kAnimatedTransformMark);
}

void AnimationBinder::SetFloatValue(const BoundCurve& bound, float value,
                                    const std::vector<RendererMaterial>* rendererMaterials)
{
    uint32_t type = bound.bindType;
    if (type == kBindFloat)
    {
        *static_cast<float*>(bound.targetPtr) = value;
        return;
    }
    // Values within 0.001 of zero write 0, so -0.5 gives 1 and 0.0005 gives 0. A NaN fails both
    // comparisons and writes 0.
    if (type == kBindFloatToBool)
    {
        *static_cast<uint8_t*>(bound.targetPtr) = (value > 0.001f || value < -0.001f) ? 1 : 0;
        return;
    }
    int kind = MaterialBindKind(type);
    if (kind < kBindMaterialFloat || s_MaterialAccess == nullptr || rendererMaterials == nullptr)
        return;
    size_t entry = size_t(reinterpret_cast<intptr_t>(bound.targetPtr));
    if (entry >= rendererMaterials->size())
        return;
    const RendererMaterial& target = (*rendererMaterials)[entry];
    Component& renderer = *target.second;
    // The count is asked for on each write because the renderer's materials may have changed since
    // binding.
    if (target.first >= s_MaterialAccess->materialCount(renderer))
        return;
    int nameID = MaterialBindNameID(type);
    int component = MaterialBindComponent(type);
    switch (kind)
    {
    case kBindMaterialFloat:
        s_MaterialAccess->setFloat(renderer, target.first, nameID, value);
        break;
    case kBindMaterialColorComponent:
        s_MaterialAccess->setColorComponent(renderer, target.first, nameID, component, value);
        break;
    case kBindMaterialTextureFloat:
        // This setter may be null, in which case the value is dropped; the others are called
        // without a test, so an access has to supply them.
        if (s_MaterialAccess->setTexturePropertyFloat != nullptr)
            s_MaterialAccess->setTexturePropertyFloat(renderer, target.first, nameID, value);
        break;
    case kBindMaterialTexturePlacement:
        s_MaterialAccess->setTexturePlacementComponent(renderer, target.first, nameID, component, value);
        break;
    default:
        break;
    }
}

void AnimationBinder::SetVector3Value(const BoundCurve& bound, const Vector3f& value)
{
    if (bound.bindType != kBindTransformPosition && bound.bindType != kBindTransformScale)
        return;
    *static_cast<Vector3f*>(bound.targetPtr) = value;
    // The write above goes around the transform's own methods, so the scale class has to be
    // refreshed here.
    if (bound.bindType == kBindTransformScale)
        static_cast<Transform*>(bound.targetObject)->UpdateScaleClass();
}

void AnimationBinder::SetRotationValue(const BoundCurve& bound, const Quaternionf& value)
{
    if (bound.bindType == kBindTransformRotation)
        *static_cast<Quaternionf*>(bound.targetPtr) = value;
}

void AnimationBinder::NotifyFloatTargets(const std::vector<BoundCurve>& bound)
{
    for (size_t i = 0; i < bound.size(); ++i)
    {
        const BoundCurve& entry = bound[i];
        if (entry.bindType != kBindFloat && entry.bindType != kBindFloatToBool)
            continue;
        // Float bindings on targets A, A, B, A notify after the second, third and fourth entries,
        // so A is told twice. Keeping the curves of one component together saves calls.
        bool lastOfRun = i + 1 == bound.size() || bound[i + 1].targetObject != entry.targetObject;
        if (lastOfRun && entry.targetObject != nullptr)
            entry.targetObject->AfterLoad(0);
    }
}

void AnimationBinder::CleanupTypeTreeCache()
{
    // Existing bindings hold addresses in their targets and not in the trees, so they stay usable;
    // the next bind of a class builds its tree again.
    TypeTreeCache().clear();
}

namespace
{
template <class Curves, class Write>
void SampleTransformCurves(Curves& curves, Transform& root, const char* attribute, float time, Write write)
{
    // A path that doesn't resolve skips just that curve, and when two curves share a target the
    // later one wins.
    for (auto& record : curves)
    {
        if (record.curve.GetKeyCount() < 2)
            continue;
        BoundCurve bound;
        CurveID id(record.path, Transform::kClassID, attribute, PPtr<MonoScript>());
        if (!AnimationBinder::BindCurve(id, bound, root))
            continue;
        write(bound, record.curve.EvaluateClamp(time));
        bound.targetObject->AfterLoad(0);
    }
}
} // namespace

void SampleAnimation(GameObject& go, AnimationClip& clip, float time, int wrapMode)
{
    Transform* root = go.GetTransformPtr();
    if (root == nullptr)
        return;
    std::pair<float, float> range = clip.GetRange();
    float t = float(AnimationState::WrapTime(time, range, wrapMode));
    SampleTransformCurves(clip.m_RotationCurves, *root, "m_LocalRotation", t,
                          [](const BoundCurve& bound, const Quaternionf& value)
                          { AnimationBinder::SetRotationValue(bound, NormalizeOrIdentity(value)); });
    SampleTransformCurves(clip.m_PositionCurves, *root, "m_LocalPosition", t,
                          [](const BoundCurve& bound, const Vector3f& value)
                          { AnimationBinder::SetVector3Value(bound, value); });
    SampleTransformCurves(clip.m_ScaleCurves, *root, "m_LocalScale", t,
                          [](const BoundCurve& bound, const Vector3f& value)
                          { AnimationBinder::SetVector3Value(bound, value); });
    for (FloatCurve& record : clip.m_FloatCurves)
    {
        if (record.curve.GetKeyCount() < 2)
            continue;
        BoundCurve bound;
        CurveID id(record.path, record.classID, record.attribute,
                   PPtr<MonoScript>::FromInstanceID(record.script.GetInstanceID()));
        if (!AnimationBinder::BindCurve(id, bound, *root))
            continue;
        float value = record.curve.EvaluateClamp(t);
        if (bound.bindType == kBindFloat || bound.bindType == kBindFloatToBool)
        {
            AnimationBinder::SetFloatValue(bound, value, nullptr);
            bound.targetObject->AfterLoad(0);
        }
        else if (MaterialBindKind(bound.bindType) >= kBindMaterialFloat)
        {
            // SetFloatValue expects a list position, so the pair is saved first and the pointer
            // then becomes position 0. For material 2 the list is {(2, renderer)} and entry 0
            // leads back to it.
            std::vector<RendererMaterial> materials{
                RendererMaterial(int(reinterpret_cast<intptr_t>(bound.targetPtr)),
                                 static_cast<Component*>(bound.targetObject))};
            bound.targetPtr = nullptr;
            AnimationBinder::SetFloatValue(bound, value, &materials);
        }
    }
}
