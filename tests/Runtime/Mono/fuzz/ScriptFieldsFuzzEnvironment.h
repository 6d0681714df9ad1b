// The runtime of the script field fuzz target and its seed maker: the engine
// classes, the embedded runtime started once over a temporary data folder
// holding DovedArizez.dll and ScriptFuzz.dll, a MonoManager that loaded both,
// and one game object that references in the data may name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;
class GameObject;

namespace scriptfuzz
{
// Starts everything on the first call; false when the runtime did not start.
bool Start();
GameObject* SharedGameObject();

// The root classes of the inputs: FuzzTarget, FuzzData, FuzzPoint.
enum
{
    kRootClassCount = 3
};
MonoClass* RootClass(int index);
// A new constructed object of the class.
MonoObject* NewRoot(MonoClass* klass);

// The script fields of object as klass, read from bytes (over 16-byte
// blocks, so that block boundaries are crossed) or written to bytes.
void ReadFields(MonoObject* object, MonoClass* klass, const uint8_t* data, size_t size, uint32_t flags);
std::vector<uint8_t> WriteFields(MonoObject* object, MonoClass* klass);
// The remap and type-tree kinds over the object (an identity remap with
// write-back).
void RemapAndDescribe(MonoObject* object, MonoClass* klass);
} // namespace scriptfuzz
