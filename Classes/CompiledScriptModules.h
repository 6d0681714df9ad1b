// The managed modules compiled ahead of time into the program, in the order
// the process entry registers them with the runtime.
//
// The build writes the table (cmake/WriteCompiledScriptModules.cmake) into
// the program only; a program without it (the test programs) has none and
// runs its managed code under the JIT.
#pragma once

#include <cstddef>

struct CompiledScriptModule
{
    const char* name;         // the assembly's name ("ArcadeGame", "mscorlib")
    void* const* information; // the compiler's information record of the module
};

// The program's table; an empty one (count 0) in programs built without it.
const CompiledScriptModule* GetCompiledScriptModules(size_t* count);
