// The table of every internal call the engine offers to scripts, and the
// one function that registers them all with the managed runtime.
//
// InternalCallList.inc holds the names in registration order, each with
// how it is served:
//   DUZAD_ICALL_BOUND     implemented by one of this library's binding units
//   DUZAD_ICALL_EXTERNAL  implemented and registered by another library
//                         (script components, coroutines, game services,
//                         the device classes)
//   DUZAD_ICALL_STUB      its subsystem is not built yet: the call raises
//                         DovedArizez.DuzadException
//                         "Internal call <name> is not implemented yet."
// The names are checked at compile time: unique, and grouped by class with
// the class counts of kInternalCallClassCounts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum InternalCallKind
{
    kInternalCallBound = 0,
    kInternalCallExternal = 1,
    kInternalCallStub = 2,
};

struct InternalCallEntry
{
    const char* className; // without the "DovedArizez." namespace
    const char* method;
    InternalCallKind kind;
};

// One native implementation offered by a binding unit.
struct InternalCallBinding
{
    const char* className;
    const char* method;
    const void* function;
};

size_t GetInternalCallCount();
const InternalCallEntry& GetInternalCall(size_t index);
// "DovedArizez.<Class>::<method>".
std::string GetInternalCallFullName(size_t index);

// The implementations of this library's binding units, all units together.
const std::vector<InternalCallBinding>& GetBoundInternalCalls();

// What registration did with one name.
struct InternalCallRegistration
{
    std::string fullName;
    InternalCallKind kind;
    const void* function; // null for external calls
};
// The registration in order, as RegisterAllGeneratedInternalCalls performs it.
std::vector<InternalCallRegistration> DumpInternalCallRegistration();

// Registers every call of the table, in order, and then the external
// libraries' own calls. Runs while the runtime starts, before any script
// (install it with SetRegisterAllInternalCallsFunction). A bound entry
// without an implementation is registered as a stub and logged as an error.
void RegisterAllGeneratedInternalCalls();
