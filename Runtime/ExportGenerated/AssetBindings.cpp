// DovedArizez.AsyncOperation's release, which the runtime's finaliser
// thread calls: it must never raise, and it only hands the engine operation
// to the main-thread release queue; and the mesh's script constructor.
#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Serialize/AsyncOperation.h"

namespace
{

// The managed AsyncOperation's first field: the engine operation, retained
// for the managed object.
AsyncOperation*& AsyncOperationPointer(MonoObject* self)
{
    return *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(self) + sizeof(MonoObject));
}

void ReleaseAsyncOperationOnMainThread(void* operation)
{
    static_cast<AsyncOperation*>(operation)->Release();
}

void AsyncOperation_InternalDestroy(MonoObject* self)
{
    if (self == nullptr)
        return;
    AsyncOperation*& operation = AsyncOperationPointer(self);
    if (operation == nullptr)
        return;
    GetMainThreadReleaseQueue().Push(kMainThreadReleaseAsyncOperation, operation, ReleaseAsyncOperationOnMainThread);
    operation = nullptr;
}

void BindMeshWrapper(Mesh& mesh, void* wrapper)
{
    BindManagedWrapper(static_cast<MonoObject*>(wrapper), &mesh);
}

void Mesh_Internal_Create(MonoObject* self)
{
    if (self != nullptr)
        Mesh::Internal_Create(BindMeshWrapper, self);
}

} // namespace

void AppendAssetBindings(std::vector<InternalCallBinding>& out)
{
    out.push_back(Bind("AsyncOperation", "InternalDestroy", &AsyncOperation_InternalDestroy));
    out.push_back(Bind("Mesh", "Internal_Create", &Mesh_Internal_Create));
}
