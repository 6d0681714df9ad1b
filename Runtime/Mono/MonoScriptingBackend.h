// The object model's scripting backend over Mono's collector handles.
//
// A managed wrapper of an engine object (DovedArizez.Object) holds, after the
// object header, the instance ID (int32) and the native object's address.
// The native object holds a weak handle of the wrapper and a direct pointer
// to it; a wrapper that no script references may be collected, and the
// weak handle then reads null.
#pragma once

#include <cstddef>
#include <cstdint>

typedef struct _MonoObject MonoObject;

// Byte offsets of the two fields inside a wrapper.
size_t GetWrapperInstanceIDOffset();
size_t GetWrapperNativePointerOffset();

inline int32_t& WrapperInstanceID(MonoObject* wrapper)
{
    return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(wrapper) + GetWrapperInstanceIDOffset());
}
inline void*& WrapperNativePointer(MonoObject* wrapper)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + GetWrapperNativePointerOffset());
}

void InstallMonoScriptingBackend();
void UninstallMonoScriptingBackend();
