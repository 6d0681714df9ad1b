/*
 * Carries a managed script object's fields through a transfer that writes them, reads them, remaps
 * their object references or describes them as a type tree. MonoBehaviour::Transfer handles the
 * component's header first, then TransferScriptInstance starts a walk at depth 0.
 * TransferScriptFields visits base classes before derived ones and picks a routine for each field
 * from its Mono type; a nested serializable class enters the same function again with its own
 * ScriptFieldWalk. The four transfer kinds share this walk, so field choice and order have to stay
 * the same for them. The one piece of shared state is the table of curve functions, which must be
 * installed before a curve can use it.
 */
#include "Runtime/Mono/MonoBehaviourSerialization.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourSerialization_Array.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/Serialize/AnimationCurve.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/Log.h"

#include <mono/metadata/attrdefs.h>

#include <type_traits>

namespace
{
// Starts with null pointers. TransferCurveField tests each pointer by itself, so a partly filled
// table works too.
ScriptCurveTransferFunctions s_CurveFunctions = {};

// Where a value field lives inside instance; null without an instance.
void* FieldAddress(MonoObject* instance, MonoClassField* field)
{
    // Mono's offset for a field of a class counts from the start of the object, header included,
    // so it is added to the object pointer itself.
    return instance != nullptr ? reinterpret_cast<char*>(instance) + mono_field_get_offset(field) : nullptr;
}

// Null means either no instance or a null field; a caller that must tell them apart, as
// TransferCurveField does, tests the instance itself.
MonoObject* GetObjectField(MonoObject* instance, MonoClassField* field)
{
    MonoObject* value = nullptr;
    if (instance != nullptr)
        mono_field_get_value(instance, field, &value);
    return value;
}

void SetObjectField(MonoObject* instance, MonoClassField* field, MonoObject* value)
{
    // Reference fields take the object itself, not its address.
    if (instance != nullptr)
        mono_field_set_value(instance, field, value);
}

// Without the attribute class the answer is false, so a field that needs SerializeField then stays
// hidden.
bool FieldHasAttribute(MonoClassField* field, MonoClass* attributeClass)
{
    if (attributeClass == nullptr)
        return false;
    // Mono returns null for a field without attributes. Any other result belongs to the caller and
    // is freed below, once the answer has been taken from it.
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_field(mono_field_get_parent(field), field);
    if (attributes == nullptr)
        return false;
    const bool has = mono_custom_attrs_has_attr(attributes, attributeClass) != 0;
    mono_custom_attrs_free(attributes);
    return has;
}

// Private, internal, protected and protected internal fields need
// SerializeField, or SerializePrivateVariables on the walked class.
bool IsFieldVisible(const ScriptFieldWalk& walk, MonoClassField* field, uint32_t flags)
{
    // The masked bits hold one number, not a set of flags: family is 4 and public is 6, which
    // share a bit. They therefore have to be compared whole.
    const uint32_t access = flags & MONO_FIELD_ATTR_FIELD_ACCESS_MASK;
    if (access != MONO_FIELD_ATTR_PRIVATE && access != MONO_FIELD_ATTR_ASSEMBLY && access != MONO_FIELD_ATTR_FAMILY &&
        access != MONO_FIELD_ATTR_FAM_OR_ASSEM)
        return true;
    // The class-wide setting is tested first, which spares the attribute lookup for each field.
    return walk.serializePrivate || FieldHasAttribute(field, walk.common->serializeField);
}

// A value moved in place at address (a default value without an instance).
// The remapping kind skips it: value kinds hold no references.
template <class T, class TransferFunction>
void TransferValue(TransferFunction& transfer, void* address, const char* name, uint32_t metaFlags)
{
    if constexpr (!kIsRemapping<TransferFunction>)
    {
        // Without an instance the local stands in, so the field still takes its place in the
        // output or type tree, and a value read into it is dropped.
        T local{};
        T& value = address != nullptr ? *static_cast<T*>(address) : local;
        transfer.Transfer(value, name, metaFlags);
    }
}

// bool, byte and byte enumerations: one byte, then alignment to 4.
template <class TransferFunction>
void TransferByteValue(TransferFunction& transfer, void* address, const char* name, uint32_t metaFlags)
{
    // Each byte is padded by itself: starting on a multiple of 4, two bool fields in a row take 8
    // bytes, not 2. Packing them together would shift the fields that follow.
    TransferValue<UInt8>(transfer, address, name, metaFlags);
    transfer.Align();
}

// TransferValue casts the field's address to the native type named here, so that type must match
// the managed struct's memory layout. Supporting another struct takes a new kind, a case here and
// an entry in ClassifyScriptValueClass.
template <class TransferFunction>
void TransferEngineValue(ScriptValueKind kind, TransferFunction& transfer, void* address, const char* name,
                         uint32_t metaFlags)
{
    switch (kind)
    {
    case kScriptValueVector2:
        TransferValue<Vector2f>(transfer, address, name, metaFlags);
        break;
    case kScriptValueVector3:
        TransferValue<Vector3f>(transfer, address, name, metaFlags);
        break;
    case kScriptValueVector4:
        TransferValue<Vector4f>(transfer, address, name, metaFlags);
        break;
    case kScriptValueQuaternion:
        TransferValue<Quaternionf>(transfer, address, name, metaFlags);
        break;
    case kScriptValueRect:
        TransferValue<ScriptRectf>(transfer, address, name, metaFlags);
        break;
    case kScriptValueMatrix4x4:
        TransferValue<ScriptMatrix4x4f>(transfer, address, name, metaFlags);
        break;
    case kScriptValueBounds:
        TransferValue<AABB>(transfer, address, name, metaFlags);
        break;
    case kScriptValueColor:
        TransferValue<ColorRGBAf>(transfer, address, name, metaFlags);
        break;
    case kScriptValueColor32:
        TransferValue<ScriptColorRGBA32>(transfer, address, name, metaFlags);
        break;
    case kScriptValueLayerMask:
        TransferValue<ScriptBitField>(transfer, address, name, metaFlags);
        break;
    case kScriptValueNone:
        break;
    }
}

// Strings: UTF-8 in the engine string form (length, bytes, alignment).
template <class TransferFunction>
void TransferStringField(TransferFunction& transfer, MonoObject* instance, MonoClassField* field,
                         const char* name, uint32_t metaFlags)
{
    if constexpr (!kIsRemapping<TransferFunction>)
    {
        // The field holds a reference to a managed string, so the text goes through a local copy
        // instead of in place. Writing fills it beforehand, reading stores a new managed string
        // afterwards, and a type tree describes the empty text.
        std::string text;
        if constexpr (kIsWriting<TransferFunction>)
            text = MonoStringToCpp(reinterpret_cast<MonoString*>(GetObjectField(instance, field)));
        transfer.Transfer(text, name, metaFlags);
        if constexpr (kIsReading<TransferFunction>)
            SetObjectField(instance, field, reinterpret_cast<MonoObject*>(MonoStringNew(text)));
    }
}

// Carries a reference to an engine object as an instance ID and never walks into the object.
// Reading and remapping turn the ID back into an object of the field's class.
template <class TransferFunction>
void TransferReferenceField(TransferFunction& transfer, MonoObject* instance, MonoClassField* field,
                            MonoClass* fieldClass, const char* name, uint32_t metaFlags)
{
    MonoPPtr reference;
    reference.klass = fieldClass;
    // A type tree needs just the class for the node's type name and the field's address, so no
    // instance ID is looked up.
    if constexpr (kIsTypeTree<TransferFunction>)
        TransferMonoPPtrNode(reference, transfer, name, FieldAddress(instance, field), metaFlags);
    else
    {
        // Reading skips this, because the ID comes from the data and the field's old object does
        // not matter.
        if constexpr (!kIsReading<TransferFunction>)
            reference.instanceID = ScriptObjectInstanceID(GetObjectField(instance, field));
        transfer.Transfer(reference, name, metaFlags);
        // Reading stores its result, writing does not, and remapping stores only on a pass that
        // writes back. An ID that resolves to nothing, or to an object of another class, sets the
        // field to null.
        bool store = kIsReading<TransferFunction>;
        if constexpr (kIsRemapping<TransferFunction>)
            store = transfer.IsWritingBack();
        if (store)
            SetObjectField(instance, field,
                           ResolveScriptReference(reference.instanceID, IsThreaded(transfer), fieldClass));
    }
}

// Curves go through the installed engine transfer, or a default curve in
// their place. The remapping kind has nothing to do with them.
template <class TransferFunction>
void TransferCurveField(TransferFunction& transfer, const ScriptFieldWalk& walk, MonoClassField* field,
                        const char* name, uint32_t metaFlags)
{
    MonoObject* curve = GetObjectField(walk.instance, field);
    // A null curve is replaced by a constructed one for each transfer kind, so even writing or
    // remapping can change the instance. Without an instance there is nowhere to store one and the
    // curve stays null.
    if (walk.instance != nullptr && curve == nullptr)
    {
        curve = NewScriptObject(walk.common->animationCurve, true);
        SetObjectField(walk.instance, field, curve);
    }
    if constexpr (!kIsRemapping<TransferFunction>)
    {
        // Null when there is no curve object or its first field is not a pointer; the placeholder
        // below then takes over.
        void* native = GetScriptCurveNativePointer(curve);
        if (native != nullptr)
        {
            if constexpr (kIsWriting<TransferFunction>)
            {
                if (s_CurveFunctions.write != nullptr)
                    return s_CurveFunctions.write(native, transfer, name, metaFlags);
            }
            else if constexpr (kIsReading<TransferFunction>)
            {
                if (s_CurveFunctions.read != nullptr)
                    return s_CurveFunctions.read(native, transfer, name, metaFlags);
            }
            else if (s_CurveFunctions.typeTree != nullptr)
                return s_CurveFunctions.typeTree(native, transfer, name, metaFlags);
        }
        // Reached without a native curve or without an installed function for this kind. The
        // default curve keeps the field's place in the data; on reading, what it receives is
        // discarded.
        AnimationCurve placeholder;
        transfer.Transfer(placeholder, name, metaFlags);
    }
}

// Each kind frames a nested object in its own way: remapping pushes meta flags, a type tree opens
// a node named after the field and typed by the class, and binary data has no frame. Push and pop,
// like open and close, must stay paired around the nested walk.
template <class TransferFunction>
void TransferNestedObject(TransferFunction& transfer, ScriptFieldWalk& nested, MonoClass* klass,
                          const char* name)
{
    if constexpr (kIsRemapping<TransferFunction>)
    {
        transfer.PushMetaFlag(kScriptFieldMetaFlags);
        TransferScriptFields(nested, transfer);
        transfer.PopMetaFlag();
    }
    else if constexpr (kIsTypeTree<TransferFunction>)
    {
        transfer.OpenNode(name, mono_class_get_name(klass), nullptr, kScriptFieldMetaFlags);
        TransferScriptFields(nested, transfer);
        transfer.CloseNode();
    }
    else
    {
        // In place: no header, count or size precedes the nested fields.
        TransferScriptFields(nested, transfer);
    }
}

// One field of the walked class. False when the walk of the class ends here
// (a nested-object field met deeper than the nesting limit).
template <class TransferFunction>
bool TransferScriptField(ScriptFieldWalk& walk, MonoClassField* field, TransferFunction& transfer)
{
    // True means "go on with the next field", also for a field that was skipped; it does not say
    // that anything was transferred.
    const uint32_t flags = mono_field_get_flags(field);
    // Leaves out static, readonly and NonSerialized fields before the costlier attribute lookup.
    // Constants go too, since they are static in metadata.
    if ((flags & (MONO_FIELD_ATTR_STATIC | MONO_FIELD_ATTR_INIT_ONLY | MONO_FIELD_ATTR_NOT_SERIALIZED)) != 0)
        return true;
    if (!IsFieldVisible(walk, field, flags))
        return true;

    const CommonScriptingClasses& common = *walk.common;
    MonoObject* instance = walk.instance;
    MonoType* type = mono_field_get_type(field);
    const int code = mono_type_get_type(type);
    const char* name = mono_field_get_name(field);
    switch (code)
    {
    case MONO_TYPE_BOOLEAN:
    case MONO_TYPE_U1:
        TransferByteValue(transfer, FieldAddress(instance, field), name, kScriptByteFieldMetaFlags);
        return true;
    case MONO_TYPE_I4:
        TransferValue<SInt32>(transfer, FieldAddress(instance, field), name, kScriptFieldMetaFlags);
        return true;
    case MONO_TYPE_R4:
        TransferValue<float>(transfer, FieldAddress(instance, field), name, kScriptFieldMetaFlags);
        return true;
    case MONO_TYPE_R8:
        TransferValue<double>(transfer, FieldAddress(instance, field), name, kScriptFieldMetaFlags);
        return true;
    case MONO_TYPE_STRING:
        TransferStringField(transfer, instance, field, name, kScriptFieldMetaFlags);
        return true;
    case MONO_TYPE_VALUETYPE:
    {
        // The known engine structs are tried first, then enumerations. Any other struct is passed
        // over without a message.
        MonoClass* klass = mono_class_from_mono_type(type);
        const ScriptValueKind kind = ClassifyScriptValueClass(klass, common);
        if (kind != kScriptValueNone)
            TransferEngineValue(kind, transfer, FieldAddress(instance, field), name, kScriptFieldMetaFlags);
        else if (mono_class_is_enum(klass))
        {
            // The underlying type decides the width: a byte enumeration moves like a byte field,
            // an int one as 4 bytes. Another base, such as short, is reported and transfers
            // nothing, and the walk goes on.
            const int baseCode = mono_type_get_type(mono_class_enum_basetype(klass));
            if (baseCode == MONO_TYPE_U1)
                TransferByteValue(transfer, FieldAddress(instance, field), name, kScriptFieldMetaFlags);
            else if (baseCode == MONO_TYPE_I4)
                TransferValue<SInt32>(transfer, FieldAddress(instance, field), name, kScriptFieldMetaFlags);
            else
                ReportUnsupportedEnum(name);
        }
        return true;
    }
    case MONO_TYPE_CLASS:
    {
        // The order of the tests matters: engine objects are stored as references, curves by their
        // own transfer, and only what remains can be a nested object. A field of the walked class
        // itself is skipped, so Node with a field "Node next" does not recurse.
        MonoClass* klass = mono_class_from_mono_type(type);
        if (ScriptingClassToClassID(klass) != -1)
            TransferReferenceField(transfer, instance, field, klass, name, kScriptFieldMetaFlags);
        else if (klass == common.animationCurve)
            TransferCurveField(transfer, walk, field, name, kScriptFieldMetaFlags);
        else if (klass != walk.klass)
        {
            // Bounds cycles through several classes, such as A holding B and B holding A. The root
            // has depth 0, so objects are walked down to depth kMaxScriptNestingDepth + 1. There,
            // the first field to reach this test ends its class's walk, and the fields declared
            // after it are left out even if they are plain values.
            if (walk.depth > kMaxScriptNestingDepth)
                return false;
            ScriptFieldWalk nested;
            // A class that is not serializable leaves no trace in the data, not even an empty
            // entry.
            if (PrepareNestedScriptObject(field, klass, instance, nested, walk.depth, walk.common))
                TransferNestedObject(transfer, nested, klass, name);
        }
        return true;
    }
    // Every generic instance arrives here, not only lists, so TransferScriptArray has to tell them
    // apart; it gets the type code for that.
    case MONO_TYPE_SZARRAY:
    case MONO_TYPE_GENERICINST:
        TransferScriptArray(transfer, walk, field, name, type, code, kScriptFieldMetaFlags);
        return true;
    // Types without a case, such as short, long and char, are skipped silently.
    default:
        return true;
    }
}

// The fields of walk.klass, its base classes' first.
template <class TransferFunction> void TransferClassFields(ScriptFieldWalk& walk, TransferFunction& transfer)
{
    const CommonScriptingClasses& common = *walk.common;
    // For B : A : MonoBehaviour this yields the fields of A, then those of B. The two engine base
    // classes end the climb and are not walked themselves; for a plain class it ends at the root
    // class, which has no parent.
    MonoClass* parent = mono_class_get_parent(walk.klass);
    if (parent != nullptr && parent != common.monoBehaviour && parent != common.scriptableObject)
    {
        // The copy keeps instance, depth and common classes but asks the parent for its own
        // SerializePrivateVariables, so the attribute on a derived class does not expose private
        // fields of its base.
        ScriptFieldWalk base = walk;
        base.klass = parent;
        base.serializePrivate = HasSerializePrivateVariables(parent, common);
        TransferClassFields(base, transfer);
    }
    // Mono needs a null iterator to begin and returns only the fields this class declares, hence
    // the recursion for inherited ones. A field that ends the walk in a base class ends it for
    // that base alone; the derived class's fields still follow.
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(walk.klass, &iterator))
        if (!TransferScriptField(walk, field, transfer))
            return;
}
} // namespace

void ReportUnsupportedEnum(const char* fieldName)
{
    const std::string message = std::string("Unsupported enum type: ") + fieldName;
    ErrorString(message.c_str());
}

// A class named Enemy gives "PPtr<$Enemy>", a null class "PPtr<$>". The namespace is not included,
// so classes of the same name in two namespaces share a type name.
std::string MakeScriptPPtrTypeName(MonoClass* klass)
{
    std::string name = "PPtr<$";
    if (klass != nullptr)
        name += mono_class_get_name(klass);
    name += '>';
    return name;
}

// Looks at this class alone, not at its bases, which is why TransferClassFields asks again for
// each parent.
bool HasSerializePrivateVariables(MonoClass* klass, const CommonScriptingClasses& common)
{
    if (klass == nullptr || common.serializePrivateVariables == nullptr)
        return false;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_class(klass);
    if (attributes == nullptr)
        return false;
    const bool has = mono_custom_attrs_has_attr(attributes, common.serializePrivateVariables) != 0;
    mono_custom_attrs_free(attributes);
    return has;
}

// For callers without the common classes at hand; false when there is no MonoManager.
bool HasSerializePrivateVariables(MonoClass* klass)
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr && HasSerializePrivateVariables(klass, manager->GetCommonClasses());
}

ScriptValueKind ClassifyScriptValueClass(MonoClass* klass, const CommonScriptingClasses& common)
{
    // Needed for more than speed: an engine class that was not found is null in the table below
    // and would match a null klass.
    if (klass == nullptr)
        return kScriptValueNone;
    const struct
    {
        MonoClass* klass;
        ScriptValueKind kind;
    } kinds[] = {
        {common.vector2, kScriptValueVector2}, {common.vector3, kScriptValueVector3},
        {common.vector4, kScriptValueVector4}, {common.quaternion, kScriptValueQuaternion},
        {common.rect, kScriptValueRect},       {common.matrix4x4, kScriptValueMatrix4x4},
        {common.bounds, kScriptValueBounds},   {common.color, kScriptValueColor},
        {common.color32, kScriptValueColor32}, {common.layerMask, kScriptValueLayerMask},
    };
    // Classes are compared by pointer, so a script's own struct named Vector3 is not taken for the
    // engine's.
    for (const auto& entry : kinds)
        if (entry.klass == klass)
            return entry.kind;
    return kScriptValueNone;
}

// The Serializable attribute is required but not enough: the class must also come from an assembly
// that the MonoManager has an index for.
bool IsSerializableScriptClass(MonoClass* klass)
{
    if (klass == nullptr || (mono_class_get_flags(klass) & MONO_TYPE_ATTR_SERIALIZABLE) == 0)
        return false;
    // Many core library classes carry the attribute as well; they are turned away here, so their
    // internals do not end up in script data.
    MonoImage* image = mono_class_get_image(klass);
    if (image == mono_get_corlib())
        return false;
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr && manager->GetAssemblyIndex(image) >= 0;
}

// With construct false the object keeps the zeroed fields that mono_object_new gives it, and
// RuntimeObjectInit is not called on it.
MonoObject* NewScriptObject(MonoClass* klass, bool construct)
{
    if (klass == nullptr)
        return nullptr;
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    if (object != nullptr && construct)
        RuntimeObjectInit(object);
    return object;
}

// Fills nested for a walk one level deeper. With an instance, the field's object is used, or a new
// constructed one is stored in the field. Without one, an unconstructed object that belongs to no
// field supplies zeroed values; if even that is null, the walk still runs on default values. On
// false, nested is left untouched and must not be walked.
bool PrepareNestedScriptObject(MonoClassField* field, MonoClass* klass, MonoObject* instance,
                               ScriptFieldWalk& nested, int depth, const CommonScriptingClasses* common)
{
    if (!IsSerializableScriptClass(klass))
        return false;
    MonoObject* object = nullptr;
    if (instance != nullptr)
    {
        object = GetObjectField(instance, field);
        // This happens on writing too, so a null nested field comes back as an object, not as
        // null. Classes that hold each other are filled in level after level until the nesting
        // limit stops them.
        if (object == nullptr)
        {
            object = NewScriptObject(klass, true);
            if (object == nullptr)
                return false;
            SetObjectField(instance, field, object);
        }
    }
    else
        object = NewScriptObject(klass, false);
    nested.instance = object;
    nested.klass = klass;
    nested.serializePrivate = HasSerializePrivateVariables(klass, *common);
    nested.common = common;
    nested.depth = depth + 1;
    return true;
}

void ApplyGUIStyleAfterTransfer(const ScriptFieldWalk& walk)
{
    // Only the exact class qualifies. For a class derived from it, the style's fields are walked
    // as a base class inside TransferClassFields, which does not come through here, and walk.klass
    // is the derived class.
    if (walk.instance == nullptr || walk.common == nullptr || walk.common->guiStyle == nullptr ||
        walk.klass != walk.common->guiStyle)
        return;
    CallMethodWithArgumentByName(walk.instance, "Apply", nullptr, nullptr);
}

// ID 0 stands for no object; ScriptObjectInstanceID gives the same 0 for null, so a null reference
// survives a round trip.
MonoObject* ResolveScriptReference(int instanceID, bool threaded, MonoClass* expected)
{
    if (instanceID == 0 || expected == nullptr)
        return nullptr;
    MonoObject* object = InstanceIDToScriptingObject(instanceID, threaded);
    // Derived classes pass this test. It keeps an object of an unrelated class out of a typed
    // field, since mono_field_set_value does not check for that.
    return object != nullptr && mono_object_isinst(object, expected) != nullptr ? object : nullptr;
}

int ScriptObjectInstanceID(MonoObject* object)
{
    return object != nullptr ? WrapperInstanceID(object) : 0;
}

// The table is copied, so the caller need not keep its own. Null clears it, and later curve fields
// go through the default curve.
void SetScriptCurveTransferFunctions(const ScriptCurveTransferFunctions* functions)
{
    s_CurveFunctions = functions != nullptr ? *functions : ScriptCurveTransferFunctions();
}

void* GetScriptCurveNativePointer(MonoObject* curve)
{
    if (curve == nullptr)
        return nullptr;
    void* iterator = nullptr;
    // Relies on the managed curve class declaring its native pointer as its first field; another
    // field put before it would make this return null or read the wrong pointer.
    MonoClassField* first = mono_class_get_fields(mono_object_get_class(curve), &iterator);
    if (first == nullptr)
        return nullptr;
    const int code = mono_type_get_type(mono_field_get_type(first));
    if (code != MONO_TYPE_I && code != MONO_TYPE_PTR)
        return nullptr;
    return *reinterpret_cast<void**>(FieldAddress(curve, first));
}

// Only the instance ID is stored. The class is not, so on reading it comes from the field's
// declared type.
void TransferMonoPPtr(MonoPPtr& data, BinaryWriteTransfer& transfer)
{
    serialize_detail::WriteReferenceIdentifiers(transfer, data.instanceID);
}

void TransferMonoPPtr(MonoPPtr& data, BinaryReadTransfer& transfer)
{
    data.instanceID = serialize_detail::ReadReferenceIdentifiers(transfer);
}

void TransferMonoPPtr(MonoPPtr& data, PPtrRemapTransfer& transfer)
{
    const int remapped = transfer.RemapInstanceID(data.instanceID, 0);
    // A pass that does not write back still hands the ID to the transfer but drops the answer, so
    // data stays as it was.
    if (transfer.IsWritingBack())
        data.instanceID = remapped;
}

// The children describe the identifiers that the binary overloads above write and read, so a
// change to one side must be matched in the other.
void TransferMonoPPtrNode(const MonoPPtr& data, TypeTreeTransfer& transfer, const char* name,
                          const void* address, uint32_t metaFlags)
{
    const std::string typeName = MakeScriptPPtrTypeName(data.klass);
    transfer.OpenNode(name, typeName.c_str(), address, metaFlags);
    serialize_detail::AddReferenceIdentifierNodes(transfer);
    transfer.CloseNode();
}

// Entry for the root and for each nested object. Base classes do not pass through here, so the GUI
// style step runs once per object, after its base and own fields are in place.
template <class TransferFunction> void TransferScriptFields(ScriptFieldWalk& walk, TransferFunction& transfer)
{
    if (walk.klass == nullptr || walk.common == nullptr)
        return;
    TransferClassFields(walk, transfer);
    if constexpr (kIsReading<TransferFunction>)
        ApplyGUIStyleAfterTransfer(walk);
    else if constexpr (kIsRemapping<TransferFunction>)
    {
        // A pass that only looks at references leaves the style's references unchanged, so there
        // is nothing to apply.
        if (transfer.IsWritingBack())
            ApplyGUIStyleAfterTransfer(walk);
    }
}

template <class TransferFunction>
void TransferScriptInstance(TransferFunction& transfer, MonoObject* instance, MonoClass* klass)
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr || instance == nullptr || klass == nullptr)
        return;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    // Depth 0 marks the root. The walk points into the manager's common classes instead of copying
    // them, so the manager must stay alive until the transfer is done.
    ScriptFieldWalk walk = {instance, klass, HasSerializePrivateVariables(klass, common), &common, 0};
    TransferScriptFields(walk, transfer);
}

// The templates are defined in this source file, so other files can link only against the kinds
// listed here; a new transfer kind needs a line for each function.
template void TransferScriptInstance(BinaryWriteTransfer&, MonoObject*, MonoClass*);
template void TransferScriptInstance(BinaryReadTransfer&, MonoObject*, MonoClass*);
template void TransferScriptInstance(PPtrRemapTransfer&, MonoObject*, MonoClass*);
template void TransferScriptInstance(TypeTreeTransfer&, MonoObject*, MonoClass*);
template void TransferScriptFields(ScriptFieldWalk&, BinaryWriteTransfer&);
template void TransferScriptFields(ScriptFieldWalk&, BinaryReadTransfer&);
template void TransferScriptFields(ScriptFieldWalk&, PPtrRemapTransfer&);
template void TransferScriptFields(ScriptFieldWalk&, TypeTreeTransfer&);

// The serialized form of a script component: the behaviour part
// (m_GameObject, m_Enabled), m_Script, m_Name, then the script's fields when
// there is a managed instance.

template <class TransferFunction>
void MonoBehaviour::TransferHeader(TransferFunction& transfer, PPtr<MonoScript>& script)
{
    // The order is part of the format: behaviour part, script, name. The script goes through the
    // caller's variable, so m_Script itself does not change here.
    Behaviour::Transfer(transfer);
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kMetaHidden);
}

template <> void MonoBehaviour::Transfer<BinaryWriteTransfer>(BinaryWriteTransfer& transfer)
{
    PPtr<MonoScript> script = m_Script;
    TransferHeader(transfer, script);
    if (MonoObject* instance = GetInstance())
        TransferScriptInstance(transfer, instance, mono_object_get_class(instance));
}

template <> void MonoBehaviour::Transfer<BinaryReadTransfer>(BinaryReadTransfer& transfer)
{
    // Reading goes into a copy, so m_Script still holds the former script when SetScript is called
    // with the new one.
    PPtr<MonoScript> script = m_Script;
    TransferHeader(transfer, script);
    // A changed script replaces the managed instance before its fields are read.
    SetScript(script);
    // Asked for only after SetScript, because an instance fetched earlier could be the replaced
    // one.
    if (MonoObject* instance = GetInstance())
        TransferScriptInstance(transfer, instance, mono_object_get_class(instance));
}

template <> void MonoBehaviour::Transfer<PPtrRemapTransfer>(PPtrRemapTransfer& transfer)
{
    PPtr<MonoScript> script = m_Script;
    TransferHeader(transfer, script);
    // On a pass that does not write back, the copy is simply dropped and the component keeps its
    // script and instance.
    if (transfer.IsWritingBack())
        SetScript(script);
    if (MonoObject* instance = GetInstance())
        TransferScriptInstance(transfer, instance, mono_object_get_class(instance));
}

template <> void MonoBehaviour::Transfer<TypeTreeTransfer>(TypeTreeTransfer& transfer)
{
    PPtr<MonoScript> script = m_Script;
    TransferHeader(transfer, script);
    // Without a managed instance the tree ends after m_Name, just as the written data does, so the
    // two still agree.
    if (MonoObject* instance = GetInstance())
        TransferScriptInstance(transfer, instance, mono_object_get_class(instance));
}
