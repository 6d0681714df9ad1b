# The stations' texts in the running program: the real `playerdata demo` on
# a copy of data/ whose description adds the station texts probe
# (StationTextsProbe.cs) to the hall, then arcade headless at 240 x 160 and
# at 960 x 640 with the scripted input of tests/data/games/texts-stations.txt.
# At the basketball hoop the score, the clock and the points a basket is
# worth, at the rolled-ball lane the score and the balls left, at the
# physics air-hockey table the two goal counts: each drawn in the middle of
# the station's view, over none of the hall's buttons, tall enough to read,
# and changing as the game goes (a basket, the clock running down, nine
# balls thrown and five holed, a goal at each end).
#   -DARCADE=... -DPLAYERDATA=... -DPROBE_DLL=... -DSOURCE=<source folder>
#   -DINPUT=<file> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../ProbeLines.cmake)
set(PROBE station-probe)
set(SCENARIO stations)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{XDG_DATA_HOME} ${WORK}/home)
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)
set(ENV{DUZAD_REACHABILITY} 2)
set(ENV{SDL_AUDIODRIVER} dummy)

macro(fail why)
    message(FATAL_ERROR "${size}: ${why}\nthe probe saw:\n${seen}")
endmacro()

build_probed_source_demo(StationTextsProbe.dll 4950 StationTextsProbe)

# numbers(<regex> <variable>): the number each matching line's one group
# catches, in order.
function(numbers regex variable)
    set(found "")
    foreach(line ${lines})
        if(line MATCHES "^${PROBE} frame [0-9]+ ${regex}$")
            list(APPEND found ${CMAKE_MATCH_1})
        endif()
    endforeach()
    set(${variable} "${found}" PARENT_SCOPE)
endfunction()

foreach(size 240x160 960x640)
    file(REMOVE ${WORK}/prefs.json)
    file(REMOVE_RECURSE ${WORK}/home ${WORK}/shots-${size})
    # 5,400 frames at 960x640 take several minutes in a sanitizer build on a
    # busy machine: the bound only stops a player that hangs.
    execute_process(COMMAND ${ARCADE} --headless --frame-time 0.0166667 --size ${size} --data ${WORK}/app/Data
                            --prefs ${WORK}/prefs.json --input ${INPUT} --frames 5400
                            --screenshots ${WORK}/shots-${size}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 1200)
    set(all "${out}${err}")
    file(WRITE ${WORK}/arcade-${size}.log "${all}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "arcade (${size}) exited with ${status}:\n${all}")
    endif()
    probe_lines("${out}")
    if(all MATCHES "Exception")
        fail("a script raised:\n${all}")
    endif()

    # Wherever a station's texts were read they lay in the middle of its
    # view, clear of the buttons, tall enough.
    foreach(station basket lane physics)
        texts("^${station} placed " placements)
        if(NOT placements)
            fail("the ${station} station's texts were never placed")
        endif()
        foreach(placement ${placements})
            if(NOT placement STREQUAL "${station} placed True clear True height True")
                fail("the ${station} station's texts: ${placement}")
            endif()
        endforeach()
    endforeach()

    # The hoop: score 0, 60 s and 2 points a basket at the start; the basket
    # makes the score 2 while the clock runs down second by second.
    texts("^basket Score" hoop)
    list(GET hoop 0 first)
    if(NOT first STREQUAL "basket Score 0 | Time 60 | 2")
        fail("the hoop's texts began '${first}'")
    endif()
    numbers("basket Score [0-9]+ \\| Time ([0-9]+) \\| 2" clock)
    list(REMOVE_DUPLICATES clock)
    list(LENGTH clock seconds)
    if(seconds LESS 3)
        fail("the hoop's clock showed only ${clock}")
    endif()
    set(previous 61)
    foreach(second ${clock})
        if(NOT second LESS previous)
            fail("the hoop's clock went ${clock}")
        endif()
        set(previous ${second})
    endforeach()
    if(NOT hoop MATCHES "basket Score 2 \\| Time [0-9]+ \\| 2")
        fail("the hoop's score never showed the basket: ${hoop}")
    endif()

    # The lane: nine balls counted down to none, and the five holed balls'
    # 50 points.
    numbers("lane Score [0-9]+ \\| ([0-9]+)" balls)
    list(REMOVE_DUPLICATES balls)
    if(NOT balls STREQUAL "0;9;8;7;6;5;4;3;2;1")
        fail("the lane's balls went ${balls}")
    endif()
    numbers("lane Score ([0-9]+) \\| [0-9]+" points)
    list(REMOVE_DUPLICATES points)
    if(NOT points STREQUAL "0;10;20;30;40;50")
        fail("the lane's score went ${points}")
    endif()

    # The physics table: a goal at the computer's end, then one at the
    # player's.
    texts("^physics [0-9]+ [|] [0-9]+$" goals)
    list(REMOVE_DUPLICATES goals)
    if(NOT goals STREQUAL "physics 7 | 7;physics 7 | 6;physics 6 | 6")
        fail("the physics table's counts went ${goals}")
    endif()
endforeach()
