# `playerdata build` of descriptions with script components that cannot be
# written: each case exits with status 1 (not a crash) and names the fault
# on its line. A description with a MonoManager but no script
# never starts the managed runtime.
#   -DPLAYERDATA=... -DSCRIPTS_DLL=... -DWORK=<folder>
cmake_policy(SET CMP0007 NEW) # empty fields of a case stay list elements
file(REMOVE_RECURSE ${WORK})
get_filename_component(scripts_dir ${SCRIPTS_DLL} DIRECTORY)

# <assemblies> of the MonoManager; <script> the MonoScript's fields;
# <fields> the script component's fields after m_Script.
set(template [=[
file mainData
object 6 MonoManager
    m_AssemblyNames [@ASSEMBLIES@]
object 20 MonoScript
@SCRIPT@
object 21 GameObject
    m_Component [ {first 114 second @23} ]
object 23 MonoBehaviour
    m_GameObject @21
    m_Script @SCRIPTREF@
@FIELDS@
]=])
set(engine "\"DovedArizez.dll\" \"Unused.dll\"")
set(probe "    m_ClassName \"FieldProbe\"\n    m_AssemblyName \"TapScripts.dll\"")

# name | assemblies | script | script reference | fields | expected message
set(cases
    "unknown class|${engine} \"TapScripts.dll\"|    m_ClassName \"NoSuchProbe\"\n    m_AssemblyName \"TapScripts.dll\"|@20||:4: script 'NoSuchProbe': there is no such class in 'TapScripts.dll'"
    "missing assembly|${engine} \"Missing.dll\"|    m_ClassName \"FieldProbe\"\n    m_AssemblyName \"Missing.dll\"|@20||:4: script 'FieldProbe': its assembly 'Missing.dll' is not loaded (it is in none of"
    "unlisted assembly|${engine} \"TapScripts.dll\"|    m_ClassName \"FieldProbe\"\n    m_AssemblyName \"Other.dll\"|@20||:4: script 'FieldProbe': its assembly 'Other.dll' is not loaded (the MonoManager's m_AssemblyNames do not list it)"
    "class that is no script|${engine} \"TapScripts.dll\"|    m_ClassName \"GameObject\"\n    m_Namespace \"DovedArizez\"\n    m_AssemblyName \"DovedArizez.dll\"|@20||:4: script 'DovedArizez.GameObject': the class derives from neither MonoBehaviour nor ScriptableObject"
    "assembly never loaded|${engine} \"TapScripts.dll\"|    m_ClassName \"FieldProbe\"\n    m_AssemblyName \"Unused.dll\"|@20||:4: script 'FieldProbe': its assembly 'Unused.dll' is not loaded (entry 1 of m_AssemblyNames is never loaded)"
    "missing engine assembly|\"NoEngine.dll\" \"Unused.dll\" \"TapScripts.dll\"|${probe}|@20||:4: the engine interface assembly 'NoEngine.dll' is in none of"
    "field not serialized|${engine} \"TapScripts.dll\"|${probe}|@20|    m_Frames 3|:12: 'MonoBehaviour' has no field 'm_Frames'"
    "script field of another type|${engine} \"TapScripts.dll\"|${probe}|@20|    title 4|:12: 'MonoBehaviour.title' (string) takes a string"
    "script reference to a non-script|${engine} \"TapScripts.dll\"|${probe}|@21||:11: m_Script of a script component names no usable script"
    "script field naming a later object|${engine} \"TapScripts.dll\"|${probe}|@20|    others [@21 @30]|:12: 'others' refers to object 30 of 'mainData', which is not described yet")
set(index 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 name)
    list(GET parts 1 assemblies)
    list(GET parts 2 script)
    list(GET parts 3 reference)
    list(GET parts 4 fields)
    list(GET parts 5 wanted)
    string(REPLACE "@ASSEMBLIES@" "${assemblies}" text "${template}")
    string(REPLACE "@SCRIPT@" "${script}" text "${text}")
    string(REPLACE "@SCRIPTREF@" "${reference}" text "${text}")
    string(REPLACE "@FIELDS@" "${fields}" text "${text}")
    math(EXPR index "${index} + 1")
    set(description ${WORK}/case${index}.txt)
    file(WRITE ${description} "${text}")
    execute_process(COMMAND ${PLAYERDATA} build ${description} ${WORK}/case${index} --managed ${scripts_dir}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    if(NOT status STREQUAL "1")
        message(FATAL_ERROR "${name}: playerdata exited with '${status}', not 1:\n${out}${err}\n${text}")
    endif()
    string(FIND "${err}" "${description}${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${name}: no message '${description}${wanted}' in:\n${err}\n${text}")
    endif()
endforeach()

# A description that lists the engine assembly but has no script.
file(WRITE ${WORK}/no-scripts.txt "file mainData\nobject 6 MonoManager\n    m_AssemblyNames [${engine}]\n"
                                  "object 21 GameObject\n    m_Name \"Plain\"\n")
execute_process(COMMAND ${PLAYERDATA} build ${WORK}/no-scripts.txt ${WORK}/demo RESULT_VARIABLE status
    OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata build of a description without scripts failed:\n${out}${err}")
endif()
string(FIND "${out}${err}" "ReloadAssembly" at)
if(NOT at EQUAL -1 OR EXISTS ${WORK}/demo/Managed)
    message(FATAL_ERROR "the build of a description without scripts started the managed runtime:\n${out}${err}")
endif()
