// Script fields that hold many values: single-dimension arrays and the core
// library's List<T>. Both share the serialized form of the engine's vectors:
// an int32 element count n, then the n elements, each in the layout of its
// kind (bytes, booleans and byte enumerations are followed by padding to 4).
// A list transfers only its first count elements; reading leaves the field
// holding a new array of exactly n elements (a list's capacity then equals
// its count).
//
// Element kinds: int, float, byte, string, the engine value types (Vector2,
// Vector3, Vector4, Quaternion, Matrix4x4, Color, Color32, Rect, LayerMask),
// bool, byte and int enumerations, references (classes derived from an engine
// class) and nested serializable objects (walked element by element with
// TransferScriptFields at the elements' depth). Other enumerations log
// "Unsupported enum type: <field>" and the field is skipped; every other kind
// (double, Bounds, AnimationCurve, other structures, arrays of arrays, lists
// of lists, other generic types) is skipped silently. Skipped fields write and
// read nothing, not even a count.
//
// Counts read from data are outside input: a negative count, or one larger
// than the bytes left allow for the smallest element, is reported and read as
// an empty array, and nothing is allocated from it.
#pragma once

#include "Runtime/Mono/MonoBehaviourSerialization.h"

typedef struct _MonoArray MonoArray;
typedef struct _MonoType MonoType;

// The walk of an array of nested objects.
struct ScriptArrayWalk
{
    MonoArray* array; // the current array, null when the field holds none
    MonoClass* elementClass;
    const CommonScriptingClasses* common;
    MonoObject* holder;         // holds itemsField: the script object, or the list
    MonoClassField* itemsField; // the array field, or the list's element array
    MonoClassField* countSlot;  // the list's element count; null for an array
    int depth;                  // of the elements: the holder's walk depth + 1
};

// Transfers the array or List<T> field of walk.instance (typeCode 29 for an
// array, 21 for a generic instance). A list field that holds no list gets a
// new one (in every kind), which is stored in the field at the end.
template <class TransferFunction>
void TransferScriptArray(TransferFunction& transfer, ScriptFieldWalk& walk, MonoClassField* field,
                         const char* fieldName, MonoType* fieldType, int typeCode, uint32_t metaFlags);

extern template void TransferScriptArray(BinaryWriteTransfer&, ScriptFieldWalk&, MonoClassField*, const char*,
                                         MonoType*, int, uint32_t);
extern template void TransferScriptArray(BinaryReadTransfer&, ScriptFieldWalk&, MonoClassField*, const char*,
                                         MonoType*, int, uint32_t);
extern template void TransferScriptArray(PPtrRemapTransfer&, ScriptFieldWalk&, MonoClassField*, const char*,
                                         MonoType*, int, uint32_t);
extern template void TransferScriptArray(TypeTreeTransfer&, ScriptFieldWalk&, MonoClassField*, const char*,
                                         MonoType*, int, uint32_t);

// Resolves where the elements live. An array (code 29): the field itself,
// its element class, no count slot. A generic instance (code 21) must be the
// core library's List<T>: holder becomes the list (the field's value, or a new
// constructed list when it is empty and holder is set), field becomes the
// list's element array field and countSlot its element count. False for
// anything else (the field is skipped).
bool ResolveScriptArrayField(int typeCode, MonoType* fieldType, MonoClassField*& field, MonoObject*& holder,
                             MonoClass*& elementClass, int& elementCode, MonoClassField*& countSlot);

// Whether elements of elementClass are nested serializable objects (the
// serializable type flag, not from the core library, from one of the
// MonoManager's loaded assemblies); fills walk with the current array (not
// created when missing) and depth + 1.
bool PrepareNestedScriptArray(MonoClass* elementClass, MonoObject* holder, MonoClassField* itemsField,
                              MonoClassField* countSlot, ScriptArrayWalk& walk, int depth,
                              const CommonScriptingClasses* common);
