/*
 * Hands out the index of a shader keyword by name from one registry that is made on first use, and
 * holds the active keyword set. Indices are dense, and a name keeps its index until Cleanup.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/Threads/Thread.h"

#include <cassert>
#include <map>
#include <string>

namespace
{
typedef std::map<std::string, int> KeywordRegistry;
KeywordRegistry* s_Registry = nullptr;
ShaderKeywordSet s_ActiveKeywords;

// The position is the index, so "SPOT" is 0, "SHADOWS_OFF" is 5 and the first new name gets 19.
const char* const kBuiltinKeywords[kBuiltinShaderKeywordCount] = {
    "SPOT",
    "DIRECTIONAL",
    "DIRECTIONAL_COOKIE",
    "POINT",
    "POINT_COOKIE",
    "SHADOWS_OFF",
    "SHADOWS_DEPTH",
    "SHADOWS_SCREEN",
    "SHADOWS_CUBE",
    "SHADOWS_SOFT",
    "SHADOWS_SPLIT_SPHERES",
    "SHADOWS_NATIVE",
    "LIGHTMAP_OFF",
    "LIGHTMAP_ON",
    "DIRLIGHTMAP_OFF",
    "DIRLIGHTMAP_ON",
    "VERTEXLIGHT_ON",
    "SOFTPARTICLES_ON",
    "HDR_LIGHT_PREPASS_ON",
};
} // namespace

namespace ShaderKeywords
{
int Create(const char* name)
{
    assert(Thread::CurrentThreadIsMainThread());
    if (s_Registry == nullptr)
        RegisterBuiltins();
    KeywordRegistry::const_iterator found = s_Registry->find(name);
    if (found != s_Registry->end())
        return found->second;
    // The size before the insert is the next free index, since names are not removed one by one.
    const int count = int(s_Registry->size());
    if (count >= kMaxShaderKeywords)
        return kMaxShaderKeywords;
    s_Registry->insert(KeywordRegistry::value_type(name, count));
    return count;
}

void RegisterBuiltins()
{
    assert(Thread::CurrentThreadIsMainThread());
    if (s_Registry != nullptr)
        return;
    // Must exist before the loop, or Create would call back into this function.
    s_Registry = new KeywordRegistry();
    for (const char* name : kBuiltinKeywords)
        Create(name);
}

void Cleanup()
{
    assert(Thread::CurrentThreadIsMainThread());
    delete s_Registry;
    s_Registry = nullptr;
}
} // namespace ShaderKeywords

ShaderKeywordSet& GetActiveShaderKeywords()
{
    return s_ActiveKeywords;
}
