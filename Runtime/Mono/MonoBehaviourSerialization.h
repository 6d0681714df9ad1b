// Serialization of script fields: how the fields of a script component's
// managed object (and of the serializable objects nested in it) are saved,
// loaded, remapped and described with the four transfer kinds.
//
// One walk, TransferScriptFields, is written once and instantiated for the
// binary write, binary read, reference remapping and type-tree kinds. The four
// instances visit the same fields in the same order and differ only in what
// they do per field, so that the binary layout, the type tree and the
// remapping always agree. Arrays and List<T> fields are handed to
// MonoBehaviourSerialization_Array.h, which calls back into the walk for
// arrays of nested objects.
//
// Which fields: the base classes first (stopping below the managed
// MonoBehaviour and ScriptableObject), then the class's own fields in
// declaration order; static, read-only and not-serialized fields never;
// non-public fields only with [SerializeField] or when the class itself (not a
// base) carries [SerializePrivateVariables]. Every field goes with the meta
// flags 0x0800 (0x0900 for bool and byte).
//
// The walk asks the runtime for fields, flags, attributes and offsets on every
// transfer; value fields are moved in place at their offsets. It creates
// managed objects (empty nested objects, curves and lists are filled in every
// kind, writing included) in the calling thread's domain, so the thread must
// be attached to the runtime. It takes no lock of its own; references read
// with kTransferOnLoadingThread (bit 23) are resolved in the loading thread's
// form, under the ID-map lock.
#pragma once

#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <cstdint>
#include <string>
#include <type_traits>

typedef struct _MonoClass MonoClass;
typedef struct _MonoClassField MonoClassField;
typedef struct _MonoObject MonoObject;
struct CommonScriptingClasses;

enum ScriptFieldMetaFlags : uint32_t
{
    kScriptFieldMetaFlags = 0x0800,
    // Booleans and bytes (single fields and bool arrays add this bit).
    kScriptByteFieldMetaFlag = 0x0100,
    kScriptByteFieldMetaFlags = 0x0900,
};

// Nested objects are followed while the walked class's depth is at most this;
// a class walked deeper ends its walk at its first nested-object field.
enum
{
    kMaxScriptNestingDepth = 7
};

// Which of the four transfer kinds a walk instance is.
template <class TransferFunction>
constexpr bool kIsWriting = std::is_same_v<TransferFunction, BinaryWriteTransfer>;
template <class TransferFunction>
constexpr bool kIsReading = std::is_same_v<TransferFunction, BinaryReadTransfer>;
template <class TransferFunction>
constexpr bool kIsRemapping = std::is_same_v<TransferFunction, PPtrRemapTransfer>;
template <class TransferFunction>
constexpr bool kIsTypeTree = std::is_same_v<TransferFunction, TypeTreeTransfer>;
// References read or remapped on the loading thread resolve in its form.
template <class TransferFunction> bool IsThreaded(TransferFunction& transfer)
{
    return (transfer.GetFlags() & kTransferOnLoadingThread) != 0;
}

// One class being walked; lives on the stack of the walk.
struct ScriptFieldWalk
{
    // The object whose fields are transferred; null when a type tree is made
    // for array elements.
    MonoObject* instance;
    // The class whose declared fields are visited (the object's class, or a
    // base class during the base-class step).
    MonoClass* klass;
    bool serializePrivate;
    const CommonScriptingClasses* common;
    // 0 for the script object itself, one more per nested object or element.
    int depth;
};

// A reference field (or array element) while it is transferred: the
// instance ID (0 for none) and the class declared for it, which names the
// type-tree node.
struct MonoPPtr
{
    SInt32 instanceID = 0;
    MonoClass* klass = nullptr;
};

// "PPtr<$" + the class's name + ">", built in a string that grows, so class
// names of any length are kept whole.
std::string MakeScriptPPtrTypeName(MonoClass* klass);

// The class's own custom attributes hold SerializePrivateVariables (those of
// base classes are not consulted). False without a MonoManager.
bool HasSerializePrivateVariables(MonoClass* klass);

// Builds the depth-0 walk of instance as klass and runs TransferScriptFields.
template <class TransferFunction>
void TransferScriptInstance(TransferFunction& transfer, MonoObject* instance, MonoClass* klass);
// The walk of walk.klass (its bases first). The read kind, and the remapping
// kind when it writes back, finish with ApplyGUIStyleAfterTransfer.
template <class TransferFunction>
void TransferScriptFields(ScriptFieldWalk& walk, TransferFunction& transfer);

extern template void TransferScriptInstance(BinaryWriteTransfer&, MonoObject*, MonoClass*);
extern template void TransferScriptInstance(BinaryReadTransfer&, MonoObject*, MonoClass*);
extern template void TransferScriptInstance(PPtrRemapTransfer&, MonoObject*, MonoClass*);
extern template void TransferScriptInstance(TypeTreeTransfer&, MonoObject*, MonoClass*);
extern template void TransferScriptFields(ScriptFieldWalk&, BinaryWriteTransfer&);
extern template void TransferScriptFields(ScriptFieldWalk&, BinaryReadTransfer&);
extern template void TransferScriptFields(ScriptFieldWalk&, PPtrRemapTransfer&);
extern template void TransferScriptFields(ScriptFieldWalk&, TypeTreeTransfer&);

// Whether a field of class klass is a nested serializable object, and if so
// fills nested (depth + 1). klass must carry the serializable type flag, must
// not come from the core library and its image must be one of the MonoManager's
// loaded assemblies. The nested object is the field's value; an empty field of
// an instance gets a new object, constructed and stored; without an instance
// (type tree of array elements) a new object is made without its constructor
// and not stored.
bool PrepareNestedScriptObject(MonoClassField* field, MonoClass* klass, MonoObject* instance,
                               ScriptFieldWalk& nested, int depth, const CommonScriptingClasses* common);

// When the walked class is the engine's GUIStyle and an instance is present,
// calls its managed "Apply" so that the style rebuilds its native state.
void ApplyGUIStyleAfterTransfer(const ScriptFieldWalk& walk);

// The managed object of instanceID (threaded: the loading thread's form) when
// it is an instance of expected; null otherwise. Data files are outside input:
// a reference to an object of another class reads as empty.
MonoObject* ResolveScriptReference(int instanceID, bool threaded, MonoClass* expected);
// The instance ID a managed object carries (0 for null).
int ScriptObjectInstanceID(MonoObject* object);

// The engine transfer of the native curve behind a script's AnimationCurve
// field; the animation subsystem installs it. nativeCurve is the pointer the
// managed curve keeps as its first field and is never null here.
//
// Without installed functions, or for a managed curve whose native curve was
// never made, a default (empty) engine AnimationCurve is transferred in its
// place: writing gives the empty curve's bytes, reading consumes one curve
// and drops it, the type tree is the same "AnimationCurve" node. The layout
// therefore does not depend on whether the animation subsystem is present.
struct ScriptCurveTransferFunctions
{
    void (*write)(void* nativeCurve, BinaryWriteTransfer& transfer, const char* name, uint32_t metaFlags);
    void (*read)(void* nativeCurve, BinaryReadTransfer& transfer, const char* name, uint32_t metaFlags);
    void (*typeTree)(void* nativeCurve, TypeTreeTransfer& transfer, const char* name, uint32_t metaFlags);
};
// Null uninstalls. The table is copied.
void SetScriptCurveTransferFunctions(const ScriptCurveTransferFunctions* functions);
// The native curve of a managed AnimationCurve (its first field), or null.
void* GetScriptCurveNativePointer(MonoObject* curve);

// References move as (m_FileID, m_PathID), like PPtr; remapping passes the
// ID through the functor and, with write-back, stores the result.
void TransferMonoPPtr(MonoPPtr& data, BinaryWriteTransfer& transfer);
void TransferMonoPPtr(MonoPPtr& data, BinaryReadTransfer& transfer);
void TransferMonoPPtr(MonoPPtr& data, PPtrRemapTransfer& transfer);
// The type tree of a reference: a node named name of type "PPtr<$Class>"
// holding m_FileID and m_PathID.
void TransferMonoPPtrNode(const MonoPPtr& data, TypeTreeTransfer& transfer, const char* name,
                          const void* address, uint32_t metaFlags);

template <> struct SerializeTraits<MonoPPtr>
{
    // Never used for a node: type trees of references name the referenced
    // class (TransferMonoPPtrNode).
    static const char* GetTypeString() { return "PPtr<$>"; }
    static constexpr bool kIsBasic = false;
    static constexpr bool kIsPlainMemory = false;
    static constexpr bool kMayHoldReferences = true;
    static constexpr bool kIsCompactValue = false;
    static constexpr unsigned kMinimumSize = 8;
    template <class TransferFunction> static void Transfer(MonoPPtr& data, TransferFunction& transfer)
    {
        TransferMonoPPtr(data, transfer);
    }
};

// Engine forms of the managed value types that have no engine transfer of
// their own. Each has the memory layout of its managed structure, so values
// are copied raw between managed memory and these.
struct ScriptRectf
{
    float x, y, width, height;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};
// Held column by column like the managed Matrix4x4 (element (r, c) at
// r + 4c); transferred row by row as e00 e01 e02 e03 e10 ... e33.
struct ScriptMatrix4x4f
{
    float m_Data[16];
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(m_Data[row + 4 * column], kNames[row * 4 + column]);
    }
};
// The four bytes r, g, b, a in memory order, as one word.
struct ScriptColorRGBA32
{
    UInt32 rgba;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rgba, "rgba");
    }
};
// A layer mask.
struct ScriptBitField
{
    UInt32 m_Bits;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits");
    }
};
static_assert(sizeof(ScriptRectf) == 16 && sizeof(ScriptMatrix4x4f) == 64 && sizeof(ScriptColorRGBA32) == 4 &&
                  sizeof(ScriptBitField) == 4,
              "the managed value layouts");

#define DUZAD_SCRIPT_VALUE_TRAITS(TYPE, NAME, PLAIN)                                                         \
    template <> struct SerializeTraits<TYPE>                                                                 \
    {                                                                                                        \
        static const char* GetTypeString() { return NAME; }                                                  \
        static constexpr bool kIsBasic = false;                                                              \
        static constexpr bool kIsPlainMemory = PLAIN;                                                        \
        static constexpr bool kMayHoldReferences = false;                                                    \
        static constexpr bool kIsCompactValue = false;                                                       \
        static constexpr unsigned kMinimumSize = sizeof(TYPE);                                               \
        template <class TransferFunction> static void Transfer(TYPE& data, TransferFunction& transfer)       \
        {                                                                                                    \
            data.Transfer(transfer);                                                                         \
        }                                                                                                    \
    };
DUZAD_SCRIPT_VALUE_TRAITS(ScriptRectf, "Rectf", true)
DUZAD_SCRIPT_VALUE_TRAITS(ScriptMatrix4x4f, "Matrix4x4f", false)
DUZAD_SCRIPT_VALUE_TRAITS(ScriptColorRGBA32, "ColorRGBA", true)
DUZAD_SCRIPT_VALUE_TRAITS(ScriptBitField, "BitField", true)
#undef DUZAD_SCRIPT_VALUE_TRAITS

// Shared by the field walk and the array transfers.
enum ScriptValueKind
{
    kScriptValueNone = 0,
    kScriptValueVector2,
    kScriptValueVector3,
    kScriptValueVector4,
    kScriptValueQuaternion,
    kScriptValueRect,
    kScriptValueMatrix4x4,
    kScriptValueBounds,
    kScriptValueColor,
    kScriptValueColor32,
    kScriptValueLayerMask,
};
// Which of the ten engine value types klass is (none for any other class).
ScriptValueKind ClassifyScriptValueClass(MonoClass* klass, const CommonScriptingClasses& common);
// The nesting test of PrepareNestedScriptObject and PrepareNestedScriptArray.
bool IsSerializableScriptClass(MonoClass* klass);
// A new object of klass, its parameterless constructor run when construct is
// set (an exception is logged and the object kept as far as it got).
MonoObject* NewScriptObject(MonoClass* klass, bool construct);
bool HasSerializePrivateVariables(MonoClass* klass, const CommonScriptingClasses& common);
// Logs "Unsupported enum type: <field>" for an enumeration (or an array of
// one) whose underlying type is neither byte nor int.
void ReportUnsupportedEnum(const char* fieldName);
