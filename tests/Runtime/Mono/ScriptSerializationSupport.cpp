/*
 * Builds script components without a game object, turns them into bytes and back, and reaches into
 * their managed fields by name. A detached behaviour has a header of known content, so FieldBytes
 * can check and cut it off, and WithHeader can put it in front of hand-written field bytes for
 * ReadBehaviour. The managed accessors share one lookup, Field, which fails the test when a name
 * is unknown. Problems are recorded as non-fatal failures, so a helper still returns and its
 * caller may receive null, zero or an empty result.
 */
#include "tests/Runtime/Mono/ScriptSerializationSupport.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

namespace serializetest
{
MonoBehaviour* MakeDetached(const char* className)
{
    MonoBehaviour* behaviour = MakeEmptyBehaviour();
    MonoScript* script = scripttest::ScriptFor(className);
    EXPECT_NE(script, nullptr) << className;
    // Setting the script is what creates the managed instance; no separate call is needed.
    behaviour->SetScript(PPtr<MonoScript>(script));
    EXPECT_NE(behaviour->GetInstance(), nullptr) << className;
    return behaviour;
}

MonoBehaviour* MakeEmptyBehaviour()
{
    return static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

Bytes WriteBehaviour(MonoBehaviour& behaviour, uint32_t flags)
{
    dynamic_array<uint8_t> bytes(kMemSerializationTemp);
    WriteObjectToBytes(behaviour, bytes, flags);
    return Bytes(bytes.begin(), bytes.end());
}

void ReadBehaviour(MonoBehaviour& behaviour, const Bytes& bytes, uint32_t flags)
{
    dynamic_array<uint8_t> data(kMemSerializationTemp);
    for (uint8_t byte : bytes)
        data.push_back(byte);
    ReadObjectFromBytes(behaviour, data, flags);
}

Bytes DetachedHeader(MonoBehaviour& behaviour)
{
    // Six 32-bit words, 24 bytes. They match only an enabled behaviour with an empty name and no
    // game object, written with flags 0.
    return bytetest::Words({0, 0, 1, uint32_t(behaviour.GetScriptInstanceID()), 0, 0});
}

Bytes FieldBytes(MonoBehaviour& behaviour)
{
    const Bytes all = WriteBehaviour(behaviour);
    const Bytes header = DetachedHeader(behaviour);
    EXPECT_GE(all.size(), header.size());
    // The expectation above does not stop the function, and the iterator arithmetic below would
    // run past the end of a shorter blob. With one int field, 28 bytes come in and 4 are returned.
    if (all.size() < header.size())
        return Bytes();
    EXPECT_EQ(bytetest::ByteDump(Bytes(all.begin(), all.begin() + header.size())), bytetest::ByteDump(header))
        << "the header";
    return Bytes(all.begin() + header.size(), all.end());
}

Bytes WithHeader(MonoBehaviour& behaviour, const Bytes& fields)
{
    return bytetest::Concat({DetachedHeader(behaviour), fields});
}

// Starts at the object's own class and climbs to its parents, so a field in a derived class wins
// over one of the same name in a base. A null object gives null without a failure; a missing name
// fails the test.
MonoClassField* Field(MonoObject* object, const char* name)
{
    if (object == nullptr)
        return nullptr;
    for (MonoClass* klass = mono_object_get_class(object); klass != nullptr;
         klass = mono_class_get_parent(klass))
        if (MonoClassField* field = mono_class_get_field_from_name(klass, name))
            return field;
    ADD_FAILURE() << "no field " << name;
    return nullptr;
}

MonoObject* GetObject(MonoObject* object, const char* name)
{
    MonoObject* value = nullptr;
    if (MonoClassField* field = Field(object, name))
        mono_field_get_value(object, field, &value);
    return value;
}

void SetObject(MonoObject* object, const char* name, MonoObject* value)
{
    // For a reference field Mono takes the object pointer itself, whereas value fields, as in
    // SetInt, need the address of the value.
    if (MonoClassField* field = Field(object, name))
        mono_field_set_value(object, field, value);
}

int GetInt(MonoObject* object, const char* name)
{
    int value = 0;
    if (MonoClassField* field = Field(object, name))
        mono_field_get_value(object, field, &value);
    return value;
}

void SetInt(MonoObject* object, const char* name, int value)
{
    if (MonoClassField* field = Field(object, name))
        mono_field_set_value(object, field, &value);
}

float GetFloat(MonoObject* object, const char* name)
{
    float value = 0;
    if (MonoClassField* field = Field(object, name))
        mono_field_get_value(object, field, &value);
    return value;
}

std::string GetString(MonoObject* object, const char* name)
{
    return MonoStringToCpp(reinterpret_cast<MonoString*>(GetObject(object, name)));
}

int ArrayLength(MonoObject* object, const char* name)
{
    MonoArray* array = reinterpret_cast<MonoArray*>(GetObject(object, name));
    return array != nullptr ? int(mono_array_length(array)) : -1;
}

// Relies on the private field names of List<T>. The array is the list's capacity and may be longer
// than ListCount reports, so loops must use the count.
MonoArray* ListItems(MonoObject* object, const char* name)
{
    MonoObject* list = GetObject(object, name);
    return list != nullptr ? reinterpret_cast<MonoArray*>(GetObject(list, "_items")) : nullptr;
}

int ListCount(MonoObject* object, const char* name)
{
    MonoObject* list = GetObject(object, name);
    return list != nullptr ? GetInt(list, "_size") : -1;
}

std::string ChildNames(const TypeTree& node)
{
    std::string names;
    for (const TypeTree& child : node.m_Children)
        names += (names.empty() ? "" : " ") + child.m_Name;
    return names;
}
} // namespace serializetest
