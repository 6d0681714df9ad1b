# Two probes in one program run: the arcade controller reader fed by
# scripted text lines (input 5 pressed by "h" in frame 3 and released by
# "r" in frame 6 is held in frames 3 to 5 and went down in frame 3 only;
# after the probe deactivates the reader in frame 8, the press of frame 9
# shows nothing), and the game assemblies' native imports listed by
# reflection: every one of ArcadeGame.dll and ArcadePlugins.dll is an
# "__Internal" entry point of the shell's table that the program resolves,
# and the fixture's own imports of fake_cabinet resolve through
# LD_LIBRARY_PATH (so the listing sees imports at all).
include(${TESTDATA})
file(REMOVE_RECURSE ${WORK})
build_arcade_data(${FIXTURE}/probe-scene.txt ${WORK}/Data)
run_test_program(arcade COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${FAKE_LIBRARY_DIR}
                                ${ARCADE} --headless --data ${WORK}/Data --frames 11
                                --input ${FIXTURE}/controller-input.txt --prefs ${WORK}/prefs.json)
set(all "${out}${err}")
string(REGEX MATCHALL "controller frame [^\n]*" lines "${all}")
set(expected)
foreach(frame RANGE 1 11)
    set(held 0)
    set(down 0)
    if(frame GREATER_EQUAL 3 AND frame LESS_EQUAL 5)
        set(held 1)
    endif()
    if(frame EQUAL 3)
        set(down 1)
    endif()
    list(APPEND expected "controller frame ${frame} held ${held} down ${down}")
endforeach()
if(NOT lines STREQUAL expected)
    string(REPLACE ";" "\n" seen "${lines}")
    string(REPLACE ";" "\n" wanted "${expected}")
    message(FATAL_ERROR "the reader reported:\n${seen}\nexpected:\n${wanted}\nfull output:\n${all}")
endif()

if(NOT all MATCHES "native-import done\n")
    message(FATAL_ERROR "the import listing did not finish:\n${all}")
endif()
if(NOT all MATCHES "native-import FakeCabinet fake_cabinet Fake_Render resolved\n")
    message(FATAL_ERROR "the listing does not show the fixture's resolved imports:\n${all}")
endif()
file(READ ${ENTRY_TABLE} table)
string(REGEX MATCHALL "native-import (ArcadeGame|ArcadePlugins) [^\n]*" imports "${all}")
foreach(import IN LISTS imports)
    if(NOT import MATCHES "^native-import [^ ]+ __Internal ([^ ]+) resolved$")
        message(FATAL_ERROR "a game import is not an __Internal entry the program resolves: ${import}")
    endif()
    set(entry ${CMAKE_MATCH_1})
    if(NOT table MATCHES "\"${entry}\"" AND NOT table MATCHES "_TITLE\\(${entry}\\)")
        message(FATAL_ERROR "${entry} is not in the shell's entry-point table (${ENTRY_TABLE})")
    endif()
endforeach()
