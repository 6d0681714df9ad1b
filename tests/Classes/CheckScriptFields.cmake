# Builds the Data folder of tests/data/field-scene.txt with the script
# assembly of its MonoManager (-DSCRIPTS_DLL, found through --managed), runs
# arcade headless for two frames and checks what the script component
# FieldProbe (Assets/FieldProbe.cs) saw of its fields: the values the
# description gives (numbers, strings, booleans, a vector, arrays and a list
# of each kind, references, a nested object of which one field is given),
# the class's initial values of the others, references to its own game
# object and to itself, and a private field that is not serialized at its
# initial value. No line of either program may report a
# corrupted file or an uninitialized script class.
#   -DARCADE=... -DPLAYERDATA=... -DSCRIPTS_DLL=... -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data} OUTPUT build_output)
foreach(assembly DovedArizez.dll TapScripts.dll)
    if(NOT EXISTS ${data}/Managed/${assembly})
        message(FATAL_ERROR "playerdata build left no Managed/${assembly} in the Data folder")
    endif()
endforeach()

run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --frames 2 --size 320x480 --prefs ${WORK}/prefs.json)

string(TOLOWER "${build_output}${out}${err}" all)
foreach(bad "corrupted" "not yet initialized" "out of bounds")
    string(FIND "${all}" "${bad}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "a line reports '${bad}':\n${build_output}${out}${err}")
    endif()
endforeach()

string(REGEX MATCHALL "field-probe [^\n]*" lines "${out}")
set(fields "title 'hello world' armed True spot 4,2,6.5 scores [1 -2 30] secret 99 untouched 42 note 'kept'")
set(refs "owner set self-is-this True nobody null")
set(more "field-probe more level 7 flags [False True True] words [one two words ] weights [0.25 -1]")
set(more "${more} others [set null set] path [1,2,3 -4,0.5,0] span 1/'wide' after 77")
set(expected
    "field-probe frame 6 count 8 speed 2.25 ${fields} ${refs}"
    "${more}"
    "field-probe frame 7 count 8 speed 2.25 ${fields} ${refs}"
    "${more}")
if(NOT lines STREQUAL expected)
    string(REPLACE ";" "\n" seen "${lines}")
    string(REPLACE ";" "\n" wanted "${expected}")
    message(FATAL_ERROR "the script saw:\n${seen}\nexpected:\n${wanted}\nfull output:\n${out}${err}")
endif()
