/*
 * Keeps the two process-wide backend pointers. The setters take no ownership, so an installed
 * backend must stay alive until it is replaced.
 */
#include "Runtime/BaseClasses/ScriptingBackend.h"

namespace
{
class NullScriptingBackend : public ScriptingBackend
{
public:
    uint32_t NewWeakHandle(void*) override { return 0; }
    uint32_t NewStrongHandle(void*) override { return 0; }
    void* GetTarget(uint32_t) override { return nullptr; }
    void FreeHandle(uint32_t) override {}
    void ClearNativePointer(void*) override {}
};

NullScriptingBackend s_NullBackend;
ScriptingBackend* s_Backend = &s_NullBackend;
} // namespace

void SetScriptingBackend(ScriptingBackend* backend)
{
    // Never leaves the pointer null, so GetScriptingBackend can dereference it untested.
    s_Backend = backend != nullptr ? backend : &s_NullBackend;
}

ScriptingBackend& GetScriptingBackend()
{
    return *s_Backend;
}

namespace
{
ScriptComponentBackend* s_ScriptComponentBackend = nullptr;
} // namespace

void SetScriptComponentBackend(ScriptComponentBackend* backend)
{
    s_ScriptComponentBackend = backend;
}

// Null until a backend is installed, and again after its removal, so callers must test the result.
ScriptComponentBackend* GetScriptComponentBackend()
{
    return s_ScriptComponentBackend;
}
