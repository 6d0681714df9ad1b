# The arcade controller reader in the running program over a virtual game
# controller: the probe level (fixture/pad-probe-scene.txt) with the scripted
# pad and text lines of fixture/pad-input.txt; ControllerInputsProbe logs
# every frame's held and gone-down inputs, which must be the table below.
# Headless, or in a window under XVFB_RUN (where the window's event loop
# shares SDL's queue with the controllers).
include(${TESTDATA})
file(REMOVE_RECURSE ${WORK})
build_arcade_data(${FIXTURE}/pad-probe-scene.txt ${WORK}/Data)
set(run ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy ${ARCADE} --data ${WORK}/Data --frames 28
        --frame-time 0.0166667 --input ${FIXTURE}/pad-input.txt --prefs ${WORK}/prefs.json)
if(XVFB_RUN)
    set(run ${XVFB_RUN} -a ${run})
else()
    list(APPEND run --headless)
endif()
run_test_program(arcade COMMAND ${run})
set(all "${out}${err}")
file(WRITE ${WORK}/run.log "${all}")
# frame: held, down
set(table
    "1:-:-"
    "2:-:-"
    "3:4:4"          # A
    "4:-:-"
    "5:-:-"          # the stick inside its dead zone
    "6:1:1"          # right
    "7:0,1:0"        # up and right
    "8:-:-"
    "9:3,4:3,4"      # d-pad left, letter A
    "10:3,4:-"       # the controller's A: no second press
    "11:3,4:-"       # the letter's release: the controller still holds A
    "12:-:-"
    "13:11:11"       # start tapped within the frame
    "14:-:-"
    "15:-:-"         # the right trigger under half
    "16:9:9"         # past half
    "17:-:-"         # pulled out: released
    "18:-:-"
    "19:6:6"         # X on the controller plugged in again
    "20:-:-"         # deactivated
    "21:-:-"
    "22:-:-"
    "23:-:-"         # X held through the deactivation does not count
    "24:-:-"
    "25:6:6"
    "26:6,11:11"     # H's letters typed in one frame: held for that frame
    "27:6:-")
set(expected)
foreach(row IN LISTS table)
    string(REPLACE ":" ";" row "${row}")
    list(GET row 0 frame)
    list(GET row 1 held)
    list(GET row 2 down)
    list(APPEND expected "inputs frame ${frame} held ${held} down ${down}")
endforeach()
string(REGEX MATCHALL "inputs frame [^\n]*" lines "${all}")
list(LENGTH expected count)
list(SUBLIST lines 0 ${count} lines)
if(NOT lines STREQUAL expected)
    string(REPLACE ";" "\n" seen "${lines}")
    string(REPLACE ";" "\n" wanted "${expected}")
    message(FATAL_ERROR "the reader reported:\n${seen}\nexpected:\n${wanted}\nfull output in ${WORK}/run.log")
endif()
if(all MATCHES "Scripted input line [0-9]+ is skipped")
    message(FATAL_ERROR "a pad line was skipped:\n${all}")
endif()
