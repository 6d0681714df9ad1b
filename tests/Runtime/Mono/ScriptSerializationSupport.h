// Helpers of the script field serialization tests (script component test
// process): behaviours without a game object, their serialized bytes split
// into the header and the script fields, and access to managed fields.
#pragma once

#include "tests/Runtime/Mono/ByteDump.h"

#include <cstdint>
#include <string>

typedef struct _MonoArray MonoArray;
typedef struct _MonoClassField MonoClassField;
typedef struct _MonoObject MonoObject;
class MonoBehaviour;
class TypeTree;

namespace serializetest
{
using bytetest::Bytes;

// A script component of the class with its managed instance (constructor
// run) and no game object, so that its header reads back cleanly. Destroyed
// by scripttest::DestroyEverything.
MonoBehaviour* MakeDetached(const char* className);
// A script component with no script and no instance.
MonoBehaviour* MakeEmptyBehaviour();

Bytes WriteBehaviour(MonoBehaviour& behaviour, uint32_t flags = 0);
void ReadBehaviour(MonoBehaviour& behaviour, const Bytes& bytes, uint32_t flags = 0);
// The header a detached behaviour with an empty name writes with flags 0:
// m_GameObject (0, 0), m_Enabled 1 and padding, m_Script (ID, 0), m_Name "".
Bytes DetachedHeader(MonoBehaviour& behaviour);
// The bytes after the header (the header is checked against DetachedHeader).
Bytes FieldBytes(MonoBehaviour& behaviour);
// A blob for behaviour: its header, then fields.
Bytes WithHeader(MonoBehaviour& behaviour, const Bytes& fields);

// Managed fields by name (the field must exist).
MonoClassField* Field(MonoObject* object, const char* name);
MonoObject* GetObject(MonoObject* object, const char* name);
void SetObject(MonoObject* object, const char* name, MonoObject* value);
int GetInt(MonoObject* object, const char* name);
void SetInt(MonoObject* object, const char* name, int value);
float GetFloat(MonoObject* object, const char* name);
std::string GetString(MonoObject* object, const char* name);
// The length of an array field, -1 when it holds none.
int ArrayLength(MonoObject* object, const char* name);
// A List<T> field's element array and its count (-1 when no list).
MonoArray* ListItems(MonoObject* object, const char* name);
int ListCount(MonoObject* object, const char* name);

// Names of the children of node, in order.
std::string ChildNames(const TypeTree& node);
} // namespace serializetest
