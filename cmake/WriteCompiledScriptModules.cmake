# Writes the program's table of its ahead-of-time compiled modules, in the
# order the program entry registers them.
#   cmake "-DMODULES=<name>|<dll>|<kind>,..." -DOUTPUT=<file.cpp>
#         -P WriteCompiledScriptModules.cmake
# Each row names the module and its information record. The runtime checks
# each module against its assembly when it loads it and runs the assembly
# under the JIT when they differ.
string(REPLACE "," ";" rows "${MODULES}")
set(declarations "")
set(entries "")
foreach(row IN LISTS rows)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 name)
    string(REGEX REPLACE "[.-]" "_" symbol "${name}")
    set(symbol "mono_aot_module_${symbol}_info")
    string(APPEND declarations "extern \"C\" void* ${symbol};\n")
    string(APPEND entries "    {\"${name}\", &${symbol}},\n")
endforeach()
set(text "// Written by the build (cmake/WriteCompiledScriptModules.cmake).
#include \"Classes/CompiledScriptModules.h\"

${declarations}
namespace
{
const CompiledScriptModule kModules[] = {
${entries}};
} // namespace

const CompiledScriptModule* GetCompiledScriptModules(size_t* count)
{
    *count = sizeof(kModules) / sizeof(kModules[0]);
    return kModules;
}
")
# Rewritten only when it changes, so an unchanged table relinks nothing.
set(old "")
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
    file(WRITE ${OUTPUT} "${text}")
endif()
