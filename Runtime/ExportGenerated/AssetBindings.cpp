// DovedArizez.AsyncOperation's release, which the runtime's finaliser
// thread calls: it must never raise.
#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace
{

// The managed AsyncOperation's first field: the native operation, retained
// for the managed object.
CoroutineAsyncOperation*& AsyncOperationPointer(MonoObject* self)
{
    return *reinterpret_cast<CoroutineAsyncOperation**>(reinterpret_cast<char*>(self) + sizeof(MonoObject));
}

void AsyncOperation_InternalDestroy(MonoObject* self)
{
    if (self == nullptr)
        return;
    CoroutineAsyncOperation*& operation = AsyncOperationPointer(self);
    if (operation == nullptr)
        return;
    operation->Release();
    operation = nullptr;
}

} // namespace

void AppendAssetBindings(std::vector<InternalCallBinding>& out)
{
    out.push_back(Bind("AsyncOperation", "InternalDestroy", &AsyncOperation_InternalDestroy));
}
