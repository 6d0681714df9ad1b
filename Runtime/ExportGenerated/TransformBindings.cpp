// DovedArizez.Transform: positions, rotations and scales in local and world
// space, conversions, and the hierarchy.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/Graphics/Transform.h"

void AppendTransformBindings(std::vector<InternalCallBinding>& out)
{
    (void)out;
}
