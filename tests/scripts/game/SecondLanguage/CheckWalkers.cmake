# Runs arcade headless on a walker level with its scripted input and checks
# what the level's probe printed. CASE picks the level:
# - pivot (PivotLookWalker): it starts at the spawn point; the move stick
#   at (0.3, -0.8) walks it at 5 x 0.8 = 4 units per second towards the
#   reference's backward right; a double tap on the look stick jumps once,
#   and the finger held after the landing does not jump again;
# - eye (EyeLevelWalker): the two tilts give the looks (0, 0.25) and
#   (-0.4444, 0) before the turn rate and frame time, and turn the view at
#   those rates in the program; W and A held walk sideways only.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DINPUT=<input> -DWORK=<folder> -DCASE=pivot|eye
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SecondLanguageChecks.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})
run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --size 320x480 --frames 170
                                --frame-time 0.0166667 --input ${INPUT} --prefs ${WORK}/prefs.json)
set(all "${out}${err}")

if(CASE STREQUAL "pivot")
    expect_probe_lines("sl-walker" "${all}"
        "1" "start 2.00,3.00"
        "70" "speed 4.00 direction -0.94,-0.35")
    # The stick and the walker may run in either order within a frame: the
    # jump comes on the second tap's frame or the next.
    string(REGEX MATCHALL "sl-walker jump frame [0-9]+" jumps "${all}")
    if(NOT jumps MATCHES "^sl-walker jump frame 10[01]$")
        message(FATAL_ERROR "the walker jumped on '${jumps}', not once on frame 100 or 101:\n${all}")
    endif()
elseif(CASE STREQUAL "eye")
    foreach(line "sl-eye tilt -0.7,0.05,-0.7 look 0.0000,0.2500" "sl-eye tilt 0.3,0.5,0.2 look -0.4444,0.0000")
        string(FIND "${all}" "${line}\n" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "no '${line}':\n${all}")
        endif()
    endforeach()
    expect_probe_lines("sl-eye" "${all}"
        "60" "step -0.67,0.00"
        "110" "look 0.00,0.25"
        "160" "look -0.44,0.00")
else()
    message(FATAL_ERROR "unknown CASE '${CASE}'")
endif()
