# The hall's cabinets turned and swapped in the real demo: arcade headless at
# 240 x 160 on the demo's data with the turn probe (CabinetTurnProbe.cs),
# played from cabinet-turn.txt.
#   - the start stop's stand-in box is swapped for its modelled body at
#     start; a swap with its shown object missing changes nothing and says
#     so, one with both hides the first and shows the second;
#   - the Spin button shows in the cabinet's prompt; held while the camera
#     flies to the cabinet it turns nothing;
#   - held once the camera is still, it turns the cabinet's pivot and the
#     cabinet's count alike, half a degree a frame, up to the limit of 90
#     degrees and no further.
#   -DARCADE=... -DPLAYERDATA=... -DPROBE_DLL=... -DSOURCE=<source folder>
#   -DINPUT=<cabinet-turn.txt> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../ProbeLines.cmake)
set(PROBE turn-probe)
set(SCENARIO cabinet-turn)
file(REMOVE_RECURSE ${WORK})
set(ENV{XDG_DATA_HOME} ${WORK}/home)
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)
set(ENV{DUZAD_REACHABILITY} 2)

build_probed_source_demo(CabinetTurnProbe.dll 4950 CabinetTurnProbe)

execute_process(COMMAND ${ARCADE} --headless --frame-time 0.0166667 --size 240x160 --data ${WORK}/app/Data
                        --prefs ${WORK}/prefs.json --input ${INPUT} --frames 1260
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "arcade exited with ${status}:\n${out}${err}")
endif()
probe_lines("${out}")
if("${out}${err}" MATCHES "Exception")
    probe_fail("a script raised:\n${out}${err}")
endif()

expect_texts("^swap " "swap demo swapped true stand-in inactive modelled active"
             "swap missing swapped false hidden active shown inactive"
             "swap both swapped true hidden inactive shown active")

# The probe's frames run two ahead of the input's: the first hold is its
# 706 to 762, the second its 902 to 1202.
set(flight_from "")
set(flight_to "")
set(turned "")
set(previous_frame "")
set(previous_tenths 0)
foreach(line ${lines})
    if(NOT line MATCHES "^turn-probe frame ([0-9]+) stop CabinetFrothbar yaw (-?[0-9]+)\\.([0-9]) angle (-?[0-9]+)\\.([0-9]) tween ([01]) spin (shown|none)$")
        continue()
    endif()
    set(frame ${CMAKE_MATCH_1})
    math(EXPR yaw "${CMAKE_MATCH_2} * 10 + ${CMAKE_MATCH_3}")
    math(EXPR angle "${CMAKE_MATCH_4} * 10 + ${CMAKE_MATCH_5}")
    set(tween ${CMAKE_MATCH_6})
    if(NOT yaw EQUAL angle)
        probe_fail("frame ${frame}: the pivot's turn is not the cabinet's count")
    endif()
    if(frame GREATER 700 AND frame LESS 800)
        if(tween EQUAL 1 AND flight_from STREQUAL "")
            set(flight_from ${frame})
        elseif(tween EQUAL 0 AND NOT flight_from STREQUAL "" AND flight_to STREQUAL "")
            set(flight_to ${frame})
        endif()
    endif()
    if(tween EQUAL 1 AND NOT angle EQUAL 0)
        probe_fail("frame ${frame}: the cabinet turned while the camera flew")
    endif()
    if(angle GREATER 0)
        if(frame LESS 902 OR frame GREATER 1202 OR NOT CMAKE_MATCH_7 STREQUAL "shown")
            probe_fail("frame ${frame}: a turn outside the hold of the shown Spin button")
        endif()
        # Half a degree every frame of the hall.
        math(EXPR step "${angle} - ${previous_tenths}")
        if(NOT previous_frame STREQUAL "")
            math(EXPR frames "${frame} - ${previous_frame}")
            math(EXPR expected "5 * ${frames}")
            if(NOT step EQUAL expected)
                probe_fail("frame ${frame}: turned ${step} tenths in ${frames} frames")
            endif()
        endif()
        set(previous_frame ${frame})
        set(previous_tenths ${angle})
        set(turned ${frame})
    endif()
endforeach()
if(flight_from STREQUAL "" OR flight_to STREQUAL "" OR flight_from GREATER 706 OR flight_to LESS 762)
    probe_fail("the camera's flight (${flight_from} to ${flight_to}) does not cover the first hold")
endif()
# Up to the limit: the last step that keeps within 90 degrees, then none,
# though the button is held 120 frames longer.
if(NOT previous_tenths EQUAL 895 AND NOT previous_tenths EQUAL 900)
    probe_fail("the turn ended at ${previous_tenths} tenths of a degree, not at the limit")
endif()
if(turned GREATER 1090)
    probe_fail("the turn went on to frame ${turned}")
endif()
