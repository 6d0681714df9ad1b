// DovedArizez.MonoBehaviour's constructor and Camera.main. The other script
// component calls live with the script components (scripting_mono); the
// camera's own calls wait for the camera component.
#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/GameCode/GameObjectUtility.h"

namespace
{

// The managed object is bound when its script component is created.
void MonoBehaviour_ctor(MonoObject*)
{
}

MonoObject* Camera_get_main()
{
    return GetManagedWrapper(FindMainCamera());
}

} // namespace

void AppendBehaviourBindings(std::vector<InternalCallBinding>& out)
{
    out.push_back(Bind("MonoBehaviour", ".ctor", &MonoBehaviour_ctor));
    out.push_back(Bind("Camera", "get_main", &Camera_get_main));
}
