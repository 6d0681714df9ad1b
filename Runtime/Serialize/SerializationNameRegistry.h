// Process-wide name registries filled during class registration, for users
// of type trees that meet data written under older names. The binary read
// never consults them: files are read in the exact layout of this build.
// Written only during registration at start-up; read from any thread after.
#pragma once

#include <set>
#include <string>
#include <vector>

// Adds oldFieldName to the old names kept under (className, newFieldName).
void RegisterFieldRename(const char* className, const char* oldFieldName, const char* newFieldName);
// The old names of (className, newFieldName); null when none was registered.
const std::set<std::string>* GetFieldRenames(const char* className, const char* newFieldName);

// Adds the pair (oldTypeName, newTypeName); one old name may map to several.
void RegisterTypeNameConversion(const char* oldTypeName, const char* newTypeName);
// The new names registered for oldTypeName, in registration order.
std::vector<std::string> GetTypeNameConversions(const char* oldTypeName);
