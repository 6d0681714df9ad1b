# Runs arcade headless for 8 frames on the level of tests/data/gui-tap-scene.txt
# with the tap of tests/data/gui-tap.txt and checks that GuiTapProbe's OnGUI
# saw the mouse-down, and that the engine's keyboard-control reset after the
# unused event reached the managed store (no missing method, no unbound call).
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=... -DSCENE=<description> -DINPUT=<file>
#   -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --frames 8 --size 320x480 --input ${INPUT}
                                --prefs ${WORK}/prefs.json)

string(FIND "${out}" "gui-tap-probe down" at)
if(at EQUAL -1)
    message(FATAL_ERROR "OnGUI saw no mouse-down:\n${out}${err}")
endif()
foreach(text "MissingMethodException" "not implemented")
    string(FIND "${out}${err}" "${text}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the run logged '${text}':\n${out}${err}")
    endif()
endforeach()
