/*
 * Two process-wide maps filled by the register functions and searched by exact key. No lock is
 * taken, so registration must be finished before other threads start to read.
 */
#include "Runtime/Serialize/SerializationNameRegistry.h"

#include <map>
#include <utility>

namespace
{
// Strings compare bytewise, as strcmp does for text without NULs.
typedef std::map<std::pair<std::string, std::string>, std::set<std::string>> FieldRenames;
typedef std::multimap<std::string, std::string> TypeNameConversions;

// Created on the first call, so registration from static initialisers works in whatever order
// source files are initialised. It is not deleted, so it stays usable during static destruction.
FieldRenames& GetRenames()
{
    static FieldRenames* renames = new FieldRenames();
    return *renames;
}

TypeNameConversions& GetConversions()
{
    static TypeNameConversions* conversions = new TypeNameConversions();
    return *conversions;
}
} // namespace

void RegisterFieldRename(const char* className, const char* oldFieldName, const char* newFieldName)
{
    GetRenames()[std::make_pair(std::string(className), std::string(newFieldName))].insert(oldFieldName);
}

const std::set<std::string>* GetFieldRenames(const char* className, const char* newFieldName)
{
    const FieldRenames& renames = GetRenames();
    const auto found = renames.find(std::make_pair(std::string(className), std::string(newFieldName)));
    // Entries are not erased and map nodes do not move, so the pointer stays valid while further
    // renames are added.
    return found != renames.end() ? &found->second : nullptr;
}

void RegisterTypeNameConversion(const char* oldTypeName, const char* newTypeName)
{
    GetConversions().emplace(oldTypeName, newTypeName);
}

std::vector<std::string> GetTypeNameConversions(const char* oldTypeName)
{
    std::vector<std::string> result;
    const auto range = GetConversions().equal_range(oldTypeName);
    for (auto it = range.first; it != range.second; ++it)
        result.push_back(it->second);
    return result;
}
