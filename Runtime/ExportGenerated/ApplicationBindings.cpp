// DovedArizez.Application, Debug and DuzadLogWriter.
#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/ExportGenerated/BindingUnits.h"

void AppendApplicationBindings(std::vector<InternalCallBinding>& out)
{
    (void)out;
}
