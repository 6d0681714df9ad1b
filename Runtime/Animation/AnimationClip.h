// The animation clip asset: keyframed curves addressed by a transform path
// below the animated object (rotation, position and scale curves of
// transforms, float curves of component properties), the events that fire
// during playback, a default wrap mode, a sample rate and bounds.
//
// Rotation curves may be stored compressed (CompressedAnimationCurve); a read
// always expands them into plain curves, and a write of a compressed clip
// packs them again. A compressed record that does not hold the keys it claims
// is reported with the clip's name and its path and read as an empty curve.
//
// The states playing a clip sit in its users list. One registered hook hears
// of the clip after every load (clip, users) and of its destruction (null,
// users), so that the states can recompute their range or drop the clip.
#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Serialize/AnimationCurve.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/LinkedList.h"

#include <string>
#include <utility>
#include <vector>

class AnimationState;

// Names the class of a float curve's script reference ("PPtr<MonoScript>")
// without depending on the scripting bridge. Never resolved through.
struct AnimationClipScriptClass
{
    enum
    {
        kClassID = 115
    };
    static const char* GetTypeString() { return "MonoScript"; }
};

template <class T> using AnimationVector = std::vector<T, stl_allocator<T>>;

struct Vector3Curve
{
    std::string path;
    AnimationCurveVec3 curve;
    int hash = 0; // binding cache, not saved

    static const char* GetTypeString() { return "Vector3Curve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

struct FloatCurve
{
    std::string path;
    // Property path on the target (a field name, or a material property).
    std::string attribute;
    int classID = 0;
    PPtr<AnimationClipScriptClass> script;
    AnimationCurve curve;
    int hash = 0; // binding cache, not saved

    static const char* GetTypeString() { return "FloatCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
};

struct AnimationEvent
{
    float time = 0.0f;
    std::string functionName;
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
    int messageOptions = 0;
    // The state delivering the event; set only while it is delivered.
    AnimationState* stateSender = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

class AnimationClip : public NamedObject
{
public:
    enum
    {
        kClassID = 74
    };
    typedef AnimationVector<QuaternionCurve> QuaternionCurves;
    typedef AnimationVector<Vector3Curve> Vector3Curves;
    typedef AnimationVector<FloatCurve> FloatCurves;
    typedef AnimationVector<AnimationEvent> Events;
    typedef List<AnimationState> AnimationStateList;
    // Called after every load with the clip and on destruction with null.
    typedef void (*ClipChangedFunction)(AnimationClip* clip, AnimationStateList& users);

    AnimationClip(MemoryLabel label, ObjectCreationMode mode);
    ~AnimationClip() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(AnimationClip)

    void AfterLoad(int mode) override;

    // (start, end) over every curve's keys and the events; (0, 1) for a clip
    // with neither. Computed on first use after a load.
    std::pair<float, float> GetRange();

    // One hook for every clip (null removes it).
    static void SetClipChangedFunction(ClipChangedFunction function);

    AnimationStateList& GetUsers() { return m_Users; }

    float m_SampleRate;
    bool m_Compressed;
    int m_WrapMode; // public wrap numbering; 0: the component's mode applies
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    Events m_Events;
    AABB m_Bounds;

    // What a write of a compressed clip stores: the rotation curves packed in
    // order; the first curve whose first key lies before -0.00001 is logged
    // once, since packing shifts negative times to start at 0.
    void CompressRotationCurves(AnimationVector<CompressedAnimationCurve>& records) const;
    // What a read of a compressed clip does: the rotation curves become the
    // records' expansion, in order; a record that does not hold the keys it
    // claims is reported and gives an empty curve at its path.
    void ExpandRotationCurves(const AnimationVector<CompressedAnimationCurve>& records);

private:
    template <class TransferFunction> void TransferRotationCurves(TransferFunction& transfer);

    AnimationStateList m_Users;
    std::pair<float, float> m_CachedRange;
};
