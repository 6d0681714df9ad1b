// The scene classes' reference fields are CachedPPtr (Runtime/Serialize/PPtr.h),
// which resolves and converts through the persistent-object provider.
//
// The two installers below served an earlier form of those fields. They are
// kept, with no effect, only until their last caller (the persistent manager,
// which installs the provider as well) stops calling them.
#pragma once

#include "Runtime/Serialize/PPtr.h"

typedef int (*LocalIdentifierToInstanceIDFunction)(int fileID, int pathID);
typedef void (*InstanceIDToLocalIdentifierFunction)(int instanceID, int& fileID, int& pathID);
typedef Object* (*LoadObjectByIDFunction)(int instanceID);

inline void SetLocalIdentifierConversion(LocalIdentifierToInstanceIDFunction, InstanceIDToLocalIdentifierFunction) {}
inline void SetReferenceLoader(LoadObjectByIDFunction) {}
