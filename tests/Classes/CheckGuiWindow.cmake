# Runs arcade headless for 20 frames on the level of
# tests/data/gui-window-scene.txt (script in Assets/GuiLayoutProbe.cs,
# GuiWindowProbe) with the input of tests/data/gui-window.txt: a press inside
# the window at (60, 30), a move to (160, 130) and the release. The window
# follows the drag by (100, 100), so the last rectangle GUI.Window returns
# is (120, 120, 150, 100).
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DINPUT=<file> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade WORKING_DIRECTORY ${WORK}
    COMMAND ${ARCADE} --headless --data ${data} --input ${INPUT} --frames 20 --size 320x240
            --prefs ${WORK}/prefs.json)
set(all "${out}${err}")
string(REGEX MATCHALL "window-probe rect [-0-9. ]+" lines "${out}")
list(LENGTH lines count)
if(count LESS 2)
    message(FATAL_ERROR "the window never moved:\n${all}")
endif()
list(GET lines 0 first)
list(GET lines -1 last)
string(STRIP "${first}" first)
string(STRIP "${last}" last)
if(NOT first STREQUAL "window-probe rect 20 20 150 100")
    message(FATAL_ERROR "the window started at '${first}':\n${all}")
endif()
if(NOT last STREQUAL "window-probe rect 120 120 150 100")
    string(REPLACE ";" "\n" seen "${lines}")
    message(FATAL_ERROR "the last rectangle is '${last}', not (120, 120, 150, 100):\n${seen}\n${all}")
endif()
foreach(text "not implemented" "Exception" "can only be called inside a window")
    string(FIND "${all}" "${text}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the run logged '${text}':\n${all}")
    endif()
endforeach()
