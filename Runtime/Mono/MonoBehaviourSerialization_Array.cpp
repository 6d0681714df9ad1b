/*
 * Moves the array and List<T> fields of script objects, with one set of templates serving the
 * write, read, remap and type-tree kinds. TransferScriptArray first resolves the field, so that
 * the later steps treat a T[] and the inner array of a list alike, then dispatches on the
 * element's type code. Values, strings and references are staged in a std::vector that is
 * transferred as a whole, while nested objects are walked one by one through TransferScriptFields.
 * Because all kinds share the dispatch, an unsupported element type moves nothing in each of them,
 * and binary data and type tree stay in step.
 */
#include "Runtime/Mono/MonoBehaviourSerialization_Array.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/Log.h"

#include <climits>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
// A nested element may serialize no bytes at all; counting it as one byte
// still bounds the objects a count read from data can make by the data left.
const size_t kMinimumNestedElementSize = 1;

// Where the elements of one array or list field live.
struct ResolvedArray
{
    // The object that owns the items field: the script object for a T[] field, the list itself for
    // a List<T> field, null when only types are known.
    MonoObject* holder;
    // The field holding the T[]: the script's own field, or the list's inner array field.
    MonoClassField* items;
    MonoClass* elementClass;
    // The list's "_size" field; null for a plain array, whose length is its count.
    MonoClassField* countSlot;
};

// Null both without a holder and for an empty field; CurrentCount turns either into 0, so callers
// do not touch the null array.
MonoArray* GetItems(const ResolvedArray& array)
{
    MonoArray* items = nullptr;
    if (array.holder != nullptr)
        mono_field_get_value(array.holder, array.items, &items);
    return items;
}

// The elements to write or remap: the list's count (at most its array's
// length) or the array's length; 0 without an array.
int CurrentCount(MonoObject* holder, MonoClassField* countSlot, MonoArray* items)
{
    if (items == nullptr)
        return 0;
    const uintptr_t length = mono_array_length(items);
    // Counts travel as signed 32-bit values, so a longer array is cut to INT_MAX before the
    // narrowing cast.
    const int bounded = length > uintptr_t(INT_MAX) ? INT_MAX : int(length);
    if (countSlot == nullptr || holder == nullptr)
        return bounded;
    int32_t count = 0;
    mono_field_get_value(holder, countSlot, &count);
    // A list's array usually has spare slots: with length 8 and "_size" 3 the result is 3. A
    // "_size" of 12 gives 8 and one of -1 gives 0, so loops over the result stay inside the array.
    return count < 0 ? 0 : (count > bounded ? bounded : count);
}

int CurrentCount(const ResolvedArray& array, MonoArray* items)
{
    return CurrentCount(array.holder, array.countSlot, items);
}

void StoreItems(const ResolvedArray& array, MonoArray* items, int count)
{
    if (array.holder == nullptr)
        return;
    // Mono takes the object itself when a reference field is set, but the address of the value for
    // an integer field, hence the two call forms here. The array goes in before the count, so the
    // count does not run ahead of the new array.
    mono_field_set_value(array.holder, array.items, items);
    if (array.countSlot != nullptr)
    {
        int32_t stored = count;
        mono_field_set_value(array.holder, array.countSlot, &stored);
    }
}

MonoArray* NewArray(MonoClass* elementClass, size_t count)
{
    return mono_array_new(mono_domain_get(), elementClass, uintptr_t(count));
}

// A count read from data: a negative one, or one the bytes left cannot hold
// at minimumElementSize each, is reported (the reader goes out of bounds)
// and reads as 0.
SInt32 ReadElementCount(BinaryReadTransfer& transfer, size_t minimumElementSize)
{
    CachedBlockReader& reader = transfer.GetCachedReader();
    SInt32 count = 0;
    reader.Read(count);
    if (count == 0)
        return 0;
    // The sign is tested first, because a negative count cast to 64 bits would become huge. The
    // product is formed in 64 bits so that it cannot wrap. With a minimum size of 1 and 60 bytes
    // left, a count of 60 passes and 100 is refused before an array of that size is allocated.
    if (count < 0 || uint64_t(count) * minimumElementSize > uint64_t(reader.GetBytesLeft()))
    {
        reader.MarkOutOfBounds();
        return 0;
    }
    return count;
}

// Value elements go through an engine vector of T, the raw managed element
// memory copied in and out (the element size was checked against T).
template <class T, class TransferFunction>
void TransferValueArray(TransferFunction& transfer, const ResolvedArray& array, const char* name,
                        uint32_t metaFlags)
{
    // Plain values hold no references, so the remapping instance of this method has an empty body.
    if constexpr (!kIsRemapping<TransferFunction>)
    {
        std::vector<T> values;
        if constexpr (kIsWriting<TransferFunction>)
        {
            MonoArray* items = GetItems(array);
            const int count = CurrentCount(array, items);
            // A null array counts as 0, so this test also keeps the address of its first element
            // from being taken.
            if (count > 0)
            {
                values.resize(size_t(count));
                std::memcpy(static_cast<void*>(values.data()), mono_array_addr_with_size(items, sizeof(T), 0),
                            size_t(count) * sizeof(T));
            }
        }
        // The vector is full when writing and empty otherwise: reading fills it, and the type tree
        // needs only its type.
        transfer.Transfer(values, name, metaFlags);
        if constexpr (kIsReading<TransferFunction>)
        {
            // Tested only after the transfer, so that the bytes are consumed even when there is
            // nowhere to store the values.
            if (array.holder == nullptr)
                return;
            // A fresh array is made on each read, so other holders of the old array do not see the
            // new values. A count of 0 also stores an array, which means that a null field comes
            // back as an empty array after a write and a read.
            MonoArray* items = NewArray(array.elementClass, values.size());
            if (items == nullptr)
                return;
            if (!values.empty())
                std::memcpy(mono_array_addr_with_size(items, sizeof(T), 0), values.data(),
                            values.size() * sizeof(T));
            // For a list the new array has no spare slots: five values read give length 5 and
            // "_size" 5.
            StoreItems(array, items, int(values.size()));
        }
    }
}

template <class T, class TransferFunction>
void TransferCheckedValueArray(TransferFunction& transfer, const ResolvedArray& array, const char* name,
                               uint32_t metaFlags)
{
    // Layouts are fixed by the engine interface; a class that does not match
    // is skipped alike in every kind.
    if (mono_class_array_element_size(array.elementClass) != int(sizeof(T)))
        return;
    TransferValueArray<T>(transfer, array, name, metaFlags);
}

// Pairs each engine value class with the type T whose memory layout it shares; T also supplies the
// node type name and the transfer. A new ScriptValueKind needs a case here, or its arrays are left
// out without a message.
template <class TransferFunction>
void TransferEngineValueArray(ScriptValueKind kind, TransferFunction& transfer, const ResolvedArray& array,
                              const char* name, uint32_t metaFlags)
{
    switch (kind)
    {
    case kScriptValueVector2:
        TransferCheckedValueArray<Vector2f>(transfer, array, name, metaFlags);
        break;
    case kScriptValueVector3:
        TransferCheckedValueArray<Vector3f>(transfer, array, name, metaFlags);
        break;
    case kScriptValueVector4:
        TransferCheckedValueArray<Vector4f>(transfer, array, name, metaFlags);
        break;
    case kScriptValueQuaternion:
        TransferCheckedValueArray<Quaternionf>(transfer, array, name, metaFlags);
        break;
    case kScriptValueRect:
        TransferCheckedValueArray<ScriptRectf>(transfer, array, name, metaFlags);
        break;
    case kScriptValueMatrix4x4:
        TransferCheckedValueArray<ScriptMatrix4x4f>(transfer, array, name, metaFlags);
        break;
    case kScriptValueColor:
        TransferCheckedValueArray<ColorRGBAf>(transfer, array, name, metaFlags);
        break;
    case kScriptValueColor32:
        TransferCheckedValueArray<ScriptColorRGBA32>(transfer, array, name, metaFlags);
        break;
    case kScriptValueLayerMask:
        TransferCheckedValueArray<ScriptBitField>(transfer, array, name, metaFlags);
        break;
    // Arrays of bounds are not transferred.
    case kScriptValueBounds:
    case kScriptValueNone:
        break;
    }
}

template <class TransferFunction>
void TransferStringArray(TransferFunction& transfer, const ResolvedArray& array, const char* name,
                         uint32_t metaFlags)
{
    if constexpr (!kIsRemapping<TransferFunction>)
    {
        std::vector<std::string> values;
        if constexpr (kIsWriting<TransferFunction>)
        {
            MonoArray* items = GetItems(array);
            const int count = CurrentCount(array, items);
            // The count is 0 without an array, so a null field is written as an empty vector.
            values.reserve(size_t(count));
            for (int i = 0; i < count; ++i)
                values.push_back(MonoStringToCpp(mono_array_get(items, MonoString*, i)));
        }
        transfer.Transfer(values, name, metaFlags);
        if constexpr (kIsReading<TransferFunction>)
        {
            if (array.holder == nullptr)
                return;
            MonoArray* items = NewArray(array.elementClass, values.size());
            if (items == nullptr)
                return;
            // The elements are managed references, so each is stored with mono_array_setref, which
            // tells the garbage collector about the store; a raw copy as for plain values would
            // bypass that.
            for (size_t i = 0; i < values.size(); ++i)
                mono_array_setref(items, i, MonoStringNew(values[i]));
            StoreItems(array, items, int(values.size()));
        }
    }
}

template <class TransferFunction>
void TransferReferenceArray(TransferFunction& transfer, const ResolvedArray& array, const char* name,
                            uint32_t metaFlags)
{
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        // The nodes are opened by hand because the element's type name depends on the class:
        // elements of class Texture2D need "PPtr<$Texture2D>", while the vector transfer knows
        // only the fixed name in SerializeTraits<MonoPPtr>.
        MonoPPtr element;
        element.klass = array.elementClass;
        transfer.OpenNode(name, "vector", nullptr, metaFlags);
        transfer.OpenArrayNode("Array", "Array", 0);
        TransferMonoPPtrNode(element, transfer, "data", nullptr, 0);
        transfer.CloseArrayNode();
        transfer.CloseNode();
    }
    else
    {
        std::vector<MonoPPtr> references;
        if constexpr (!kIsReading<TransferFunction>)
        {
            MonoArray* items = GetItems(array);
            const int count = CurrentCount(array, items);
            references.resize(size_t(count));
            for (int i = 0; i < count; ++i)
                references[size_t(i)].instanceID =
                    ScriptObjectInstanceID(mono_array_get(items, MonoObject*, i));
        }
        // Writing sends the gathered IDs, reading fills the empty vector, and remapping passes
        // each ID through its functor and may replace it here.
        transfer.Transfer(references, name, metaFlags);

        // Writing leaves the managed array untouched, reading always stores, and remapping stores
        // only with write-back, since otherwise the IDs were merely visited.
        bool store = kIsReading<TransferFunction>;
        if constexpr (kIsRemapping<TransferFunction>)
            store = transfer.IsWritingBack();
        if (!store || array.holder == nullptr)
            return;
        const bool threaded = IsThreaded(transfer);
        // Reading makes a new array; remapping keeps the one there, and an
        // array field that held none receives an empty array.
        MonoArray* items = kIsReading<TransferFunction> ? nullptr : GetItems(array);
        if (items == nullptr)
            items = NewArray(array.elementClass, references.size());
        if (items == nullptr)
            return;
        // The vector never has more entries than the array. When a list with 8 slots and "_size" 3
        // is remapped, slots 0 to 2 are rewritten, the spare slots are left alone, and 3 is stored
        // again as the count.
        for (size_t i = 0; i < references.size(); ++i)
            mono_array_setref(items, i,
                              ResolveScriptReference(references[i].instanceID, threaded, array.elementClass));
        StoreItems(array, items, int(references.size()));
    }
}

// The element at index, made and stored when it is empty.
MonoObject* TakeOrCreateElement(MonoArray* items, int index, MonoClass* elementClass)
{
    MonoObject* element = mono_array_get(items, MonoObject*, index);
    if (element == nullptr)
    {
        // The data has no mark for a null element, since the fields of each element simply follow
        // one another. An empty slot is therefore filled even when writing, which changes the
        // script's own array.
        element = NewScriptObject(elementClass, true);
        if (element != nullptr)
            mono_array_setref(items, index, element);
    }
    return element;
}

// Walks the element as the declared element class, not as its actual one, so fields that a derived
// object adds are not transferred. The depth is used as it stands, because
// PrepareNestedScriptArray has already added one.
template <class TransferFunction>
void TransferElementFields(TransferFunction& transfer, const ScriptArrayWalk& walk, MonoObject* element)
{
    ScriptFieldWalk fields = {element, walk.elementClass,
                              HasSerializePrivateVariables(walk.elementClass, *walk.common), walk.common,
                              walk.depth};
    TransferScriptFields(fields, transfer);
}

template <class TransferFunction>
void TransferNestedArray(TransferFunction& transfer, ScriptArrayWalk& walk, const char* name,
                         uint32_t metaFlags)
{
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        transfer.OpenNode(name, mono_class_get_name(walk.elementClass), nullptr, metaFlags);
        transfer.OpenArrayNode("Array", "Array", 0);
        transfer.OpenNode("data", "Generic Mono", nullptr, 0);
        // One element stands for all of them; with no object to look at, its fields are described
        // from the class alone.
        TransferElementFields(transfer, walk, nullptr);
        transfer.CloseNode();
        transfer.CloseArrayNode();
        transfer.CloseNode();
    }
    else if constexpr (kIsReading<TransferFunction>)
    {
        // Matches the "size" written in the last branch below; the elements' fields follow it
        // directly.
        const SInt32 count = ReadElementCount(transfer, kMinimumNestedElementSize);
        MonoArray* items = walk.array;
        // An array of exactly the right length is kept together with its objects, which are then
        // read in place. A list with 4 slots and "_size" 3 that reads 3 elements still gets a new
        // array, since 4 differs from 3. A null array is replaced even when the count is 0.
        if (items == nullptr || mono_array_length(items) != uintptr_t(count))
        {
            items = NewArray(walk.elementClass, size_t(count));
            if (items == nullptr)
                return;
            if (walk.holder != nullptr)
                mono_field_set_value(walk.holder, walk.itemsField, items);
        }
        // Needed even when the array was kept: with length 3 and "_size" 2, reading 3 elements
        // must raise the list's count to 3.
        if (walk.holder != nullptr && walk.countSlot != nullptr)
        {
            int32_t stored = count;
            mono_field_set_value(walk.holder, walk.countSlot, &stored);
        }
        for (int i = 0; i < count; ++i)
            TransferElementFields(transfer, walk, TakeOrCreateElement(items, i, walk.elementClass));
    }
    else
    {
        MonoArray* items = walk.array;
        SInt32 count = CurrentCount(walk.holder, walk.countSlot, items);
        // Only writing emits the count. Remapping has no layout to produce, and puts the field's
        // meta flags around the elements instead.
        if constexpr (kIsWriting<TransferFunction>)
            transfer.Transfer(count, "size");
        else
            transfer.PushMetaFlag(metaFlags);
        for (int i = 0; i < count; ++i)
            TransferElementFields(transfer, walk, TakeOrCreateElement(items, i, walk.elementClass));
        // Balances the push above. The code between the two must not return early, or the flags
        // would stay in force for later fields.
        if constexpr (kIsRemapping<TransferFunction>)
            transfer.PopMetaFlag();
    }
}

// Dispatches by element kind.
template <class TransferFunction>
void TransferResolvedArray(TransferFunction& transfer, const ScriptFieldWalk& owner,
                           const ResolvedArray& array, int elementCode, const char* name, uint32_t metaFlags)
{
    // Not null here, because TransferScriptArray returns early without the common classes.
    const CommonScriptingClasses& common = *owner.common;
    // The code is that of the element, not of the field. Codes without a case, such as
    // MONO_TYPE_R8, reach the default and transfer nothing.
    switch (elementCode)
    {
    case MONO_TYPE_I4:
        TransferCheckedValueArray<SInt32>(transfer, array, name, metaFlags);
        return;
    case MONO_TYPE_R4:
        TransferCheckedValueArray<float>(transfer, array, name, metaFlags);
        return;
    case MONO_TYPE_U1:
        TransferCheckedValueArray<UInt8>(transfer, array, name, metaFlags);
        return;
    case MONO_TYPE_STRING:
        TransferStringArray(transfer, array, name, metaFlags);
        return;
    case MONO_TYPE_BOOLEAN:
        // Booleans move as single bytes like MONO_TYPE_U1 but gain the extra flag: 0x0800 becomes
        // 0x0900, while a byte array keeps 0x0800.
        TransferCheckedValueArray<UInt8>(transfer, array, name, metaFlags | kScriptByteFieldMetaFlag);
        return;
    case MONO_TYPE_VALUETYPE:
    {
        // Engine value types are looked up before enumerations; a struct that is neither is
        // skipped without a message.
        const ScriptValueKind kind = ClassifyScriptValueClass(array.elementClass, common);
        if (kind != kScriptValueNone)
            TransferEngineValueArray(kind, transfer, array, name, metaFlags);
        else if (mono_class_is_enum(array.elementClass))
        {
            // Array slots of an enumeration hold its underlying integer, so they are copied as
            // that type: an element of value 5 in a byte enumeration moves as the single byte 5.
            // An enumeration based on short is only reported.
            const int baseCode = mono_type_get_type(mono_class_enum_basetype(array.elementClass));
            if (baseCode == MONO_TYPE_U1)
                TransferCheckedValueArray<UInt8>(transfer, array, name, metaFlags);
            else if (baseCode == MONO_TYPE_I4)
                TransferCheckedValueArray<SInt32>(transfer, array, name, metaFlags);
            else
                ReportUnsupportedEnum(name);
        }
        return;
    }
    case MONO_TYPE_CLASS:
    {
        // Decides between identity and content: classes with an engine class ID are stored as
        // references and not followed, so the depth limit below does not concern them. Other
        // classes are candidates for nested objects.
        if (ScriptingClassToClassID(array.elementClass) != -1)
        {
            TransferReferenceArray(transfer, array, name, metaFlags);
            return;
        }
        // Arrays of curves are not transferred.
        if (array.elementClass == common.animationCurve || owner.depth > kMaxScriptNestingDepth)
            return;
        // Reached with an owner depth of 0 to 7, so elements are walked at depth 1 to 8. An owner
        // at depth 8 has its nested arrays dropped, which ends the walk of a class that holds an
        // array of itself.
        ScriptArrayWalk walk;
        if (PrepareNestedScriptArray(array.elementClass, array.holder, array.items, array.countSlot, walk,
                                     owner.depth, owner.common))
            TransferNestedArray(transfer, walk, name, metaFlags);
        return;
    }
    default:
        return;
    }
}
} // namespace

// On entry, field and holder name the script's field and the object it is in. A T[] leaves both as
// they are; a List<T> replaces them with the inner array field and the list object. On false the
// outputs may be partly set and must not be used.
bool ResolveScriptArrayField(int typeCode, MonoType* fieldType, MonoClassField*& field, MonoObject*& holder,
                             MonoClass*& elementClass, int& elementCode, MonoClassField*& countSlot)
{
    if (fieldType == nullptr)
        return false;
    MonoClass* arrayClass = nullptr;
    countSlot = nullptr;
    if (typeCode == MONO_TYPE_SZARRAY)
        arrayClass = mono_class_from_mono_type(fieldType);
    else if (typeCode == MONO_TYPE_GENERICINST)
    {
        MonoClassField* itemsField = GetListItemsField(typeCode, fieldType);
        if (itemsField == nullptr)
            return false;
        MonoClass* listClass = mono_class_from_mono_type(fieldType);
        // The field is found by name, and its type is checked because CurrentCount and StoreItems
        // move exactly 32 bits through it.
        MonoClassField* sizeField = mono_class_get_field_from_name(listClass, "_size");
        if (sizeField == nullptr || mono_type_get_type(mono_field_get_type(sizeField)) != MONO_TYPE_I4)
            return false;
        // Without a holder, as for a type tree, the fields are still resolved from the types, and
        // no list is created.
        if (holder != nullptr)
        {
            MonoObject* list = nullptr;
            mono_field_get_value(holder, field, &list);
            // The new list is not yet stored in the script object; TransferScriptArray does that
            // after the elements have been moved.
            if (list == nullptr)
                list = NewScriptObject(listClass, true);
            // Without a list there is nothing to hold the elements; the field
            // is left alone.
            if (list == nullptr)
                return false;
            holder = list;
        }
        // Must come after the list was read, since that read still needs the script's own field.
        field = itemsField;
        countSlot = sizeField;
        arrayClass = mono_class_from_mono_type(mono_field_get_type(itemsField));
    }
    else
        return false;
    elementClass = arrayClass != nullptr ? mono_class_get_element_class(arrayClass) : nullptr;
    if (elementClass == nullptr)
        return false;
    // Taken from the element class, so a T[] and a List<T> of the same T reach the same case in
    // TransferResolvedArray.
    elementCode = mono_type_get_type(mono_class_get_type(elementClass));
    return true;
}

bool PrepareNestedScriptArray(MonoClass* elementClass, MonoObject* holder, MonoClassField* itemsField,
                              MonoClassField* countSlot, ScriptArrayWalk& walk, int depth,
                              const CommonScriptingClasses* common)
{
    // Refused before walk is touched, so on false its members are not set and the caller must not
    // use it.
    if (!IsSerializableScriptClass(elementClass))
        return false;
    MonoArray* items = nullptr;
    // May leave null, which the reading kind answers with a new array and the other kinds treat as
    // no elements.
    if (holder != nullptr)
        mono_field_get_value(holder, itemsField, &items);
    walk.array = items;
    walk.elementClass = elementClass;
    walk.common = common;
    walk.holder = holder;
    walk.itemsField = itemsField;
    walk.countSlot = countSlot;
    walk.depth = depth + 1;
    return true;
}

template <class TransferFunction>
void TransferScriptArray(TransferFunction& transfer, ScriptFieldWalk& walk, MonoClassField* field,
                         const char* fieldName, MonoType* fieldType, int typeCode, uint32_t metaFlags)
{
    if (walk.common == nullptr)
        return;
    // Starts as if the field were a plain array. The resolver overwrites the members of array for
    // a list, while the parameter field keeps naming the script's field for the final store.
    ResolvedArray array = {walk.instance, field, nullptr, nullptr};
    int elementCode = 0;
    if (!ResolveScriptArrayField(typeCode, fieldType, array.items, array.holder, array.elementClass,
                                 elementCode, array.countSlot))
        return;
    // Runs before the list is attached, so a list made during resolving is already filled then.
    // This holds for writing too: a null List<T> field of the script object becomes an empty list.
    TransferResolvedArray(transfer, walk, array, elementCode, fieldName, metaFlags);
    // A list made here is attached to the script object at the end.
    if (walk.instance != nullptr && array.holder != walk.instance)
        mono_field_set_value(walk.instance, field, array.holder);
}

// The template's body is in this source file, so callers elsewhere link against these four
// instances; a further transfer kind would need its own line here.
template void TransferScriptArray(BinaryWriteTransfer&, ScriptFieldWalk&, MonoClassField*, const char*,
                                  MonoType*, int, uint32_t);
template void TransferScriptArray(BinaryReadTransfer&, ScriptFieldWalk&, MonoClassField*, const char*,
                                  MonoType*, int, uint32_t);
template void TransferScriptArray(PPtrRemapTransfer&, ScriptFieldWalk&, MonoClassField*, const char*,
                                  MonoType*, int, uint32_t);
template void TransferScriptArray(TypeTreeTransfer&, ScriptFieldWalk&, MonoClassField*, const char*,
                                  MonoType*, int, uint32_t);
