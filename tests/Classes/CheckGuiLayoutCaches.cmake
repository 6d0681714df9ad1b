# Runs arcade headless on the level of tests/data/gui-layout-caches-scene.txt
# (script in Assets/GuiLayoutProbe.cs, GuiLayoutCacheProbe), whose script
# loads its level again ten times. The engine's call at each level
# integration drops the layout caches of the destroyed scripts, so the probe
# finds one cache after every load (the engine's own window pass; the new
# script has had no GUI pass yet) instead of one more each time.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade WORKING_DIRECTORY ${WORK}
    COMMAND ${ARCADE} --headless --data ${data} --frames 40 --size 320x240 --prefs ${WORK}/prefs.json)
set(all "${out}${err}")
string(REGEX MATCHALL "layout-probe caches [0-9]+" lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL 11)
    message(FATAL_ERROR "the probe reported ${count} times, not once for the first level and each of ten loads:\n${all}")
endif()
list(GET lines -1 last)
if(NOT last STREQUAL "layout-probe caches 1")
    string(REPLACE ";" "\n" seen "${lines}")
    message(FATAL_ERROR "the last report is '${last}', not 'layout-probe caches 1':\n${seen}\n${all}")
endif()
foreach(text "not implemented" "Exception")
    string(FIND "${all}" "${text}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the run logged '${text}':\n${all}")
    endif()
endforeach()
