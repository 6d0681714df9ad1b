# Orbalon in the running program, over the demo's data (playerdata demo)
# with ARCADE_CABINET=orbalon, headless on a simulated clock:
#   MODE=tilt: the home-made set and the scripted input's accel lines: the
#     thrust button's facing tilt presses on the frame the input names, the
#     reverse button's never does.
#   MODE=never-idle: a set whose program never reaches the idle address: the
#     start-up skip gives up after its bound with a logged line, and the
#     cabinet still shows its controls.
# -DARCADE -DPLAYERDATA -DTESTDATA -DROM_SETS -DROM_SOURCE -DWORK -DMODE
# [-DINPUT]
include(${TESTDATA})
include(${ROM_SETS})
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${PLAYERDATA} demo ${WORK}/app/Data RESULT_VARIABLE status OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata demo failed:\n${o}${e}")
endif()
duzad_install_rom_set(orbalon ${ROM_SOURCE} ${WORK} ROLES base bank)

set(run ${ARCADE} --headless --app ${WORK}/app --size 1024x768 --frame-time 0.0166667 --prefs ${WORK}/prefs.json)
if(MODE STREQUAL "tilt")
    list(APPEND run --frames 60 --input ${INPUT})
else()
    list(APPEND run --frames 30)
endif()
run_test_program(arcade COMMAND ${CMAKE_COMMAND} -E env ARCADE_CABINET=orbalon SDL_AUDIODRIVER=dummy ${run})
set(all "${out}${err}")

if(MODE STREQUAL "tilt")
    string(REGEX MATCHALL "ThrustButton: tilt press in frame [0-9]+" presses "${all}")
    list(LENGTH presses count)
    if(count EQUAL 0)
        message(FATAL_ERROR "the thrust button's tilt never pressed:\n${all}")
    endif()
    # The fifth sample of the tilt: input frame 34. The press line names the
    # scripts' frame count, which runs ahead of the input's frames by the
    # frames the player spent loading the cabinet level (two in this run).
    list(GET presses 0 first)
    string(REGEX REPLACE ".* " "" frame "${first}")
    if(frame LESS 34 OR frame GREATER 36)
        message(FATAL_ERROR "the first tilt press is \"${first}\", not on the tilt's fifth frame:\n${all}")
    endif()
    if(all MATCHES "ReverseButton: tilt press")
        message(FATAL_ERROR "the reverse button pressed against the ship's facing:\n${all}")
    endif()
else()
    if(NOT all MATCHES "Orbalon: the program never reached its idle loop")
        message(FATAL_ERROR "no line for the start-up skip that gave up:\n${all}")
    endif()
    if(NOT all MATCHES "orbalon: board initialized")
        message(FATAL_ERROR "the board did not start:\n${all}")
    endif()
    foreach(control PauseButton CoinButton Joystick)
        if(NOT all MATCHES "orbalon: control ${control} at ")
            message(FATAL_ERROR "the cabinet did not show ${control}:\n${all}")
        endif()
    endforeach()
endif()
