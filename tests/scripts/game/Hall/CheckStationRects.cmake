# The demo hall's screen rectangles at every stop, in the running program:
# the real `playerdata demo` on a copy of data/ whose hall carries the
# rectangles probe (StationRectsProbe.cs), then arcade headless on a fixed
# frame time at 960 x 640, 1136 x 640 and 640 x 960 (the three screen
# classes' shapes). At each size:
# - at every cabinet stop and at the media stop, no text of the stop's
#   prompt lies under a drawn button of the hall screen, and the prompt has
#   texts to show;
# - at each of the five mini-game stations, after the prompt's Select and
#   the game's Start, no text of the station or of its pop-up lies under a
#   drawn button of the hall screen or of the pop-up, both station parts of
#   the hall screen are hidden and none of its buttons nor their labels is
#   drawn; once the pop-up's Back button has left the station, both parts
#   show again.
#   -DARCADE=... -DPLAYERDATA=... -DPROBE_DLL=... -DSOURCE=<source folder>
#   -DROMS=<the build's Documents/Roms> -DWORK=<folder> [-DSIZES=<size>...]
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../ProbeLines.cmake)
set(PROBE rects-probe)
set(SCENARIO station-rects)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{XDG_DATA_HOME} ${WORK}/home)
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)
set(ENV{DUZAD_REACHABILITY} 2)
set(ENV{SDL_AUDIODRIVER} dummy)

macro(fail why)
    message(FATAL_ERROR "${size}: ${why}\nthe probe saw:\n${seen}")
endmacro()

build_probed_source_demo(StationRectsProbe.dll 4960 StationRectsProbe)

file(READ ${SOURCE}/data/hall/names.json names)
string(JSON stop_count LENGTH "${names}" StopNames)
math(EXPR last_stop "${stop_count} - 1")

if(NOT DEFINED SIZES)
    set(SIZES 960x640 1136x640 640x960)
endif()
foreach(size ${SIZES})
    file(REMOVE ${WORK}/prefs.json)
    file(REMOVE_RECURSE ${WORK}/home)
    execute_process(COMMAND ${ARCADE} --headless --frame-time 0.0166667 --size ${size} --data ${WORK}/app/Data
                            --prefs ${WORK}/prefs.json --frames 9000
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
    set(all "${out}${err}")
    file(WRITE ${WORK}/arcade-${size}.log "${all}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "arcade (${size}) exited with ${status}:\n${all}")
    endif()
    probe_lines("${out}")
    if(all MATCHES "Exception")
        fail("a script raised:\n${all}")
    endif()
    texts("^done$" done)
    if(NOT done)
        fail("the probe did not visit every stop")
    endif()
    foreach(index RANGE ${last_stop})
        string(JSON stop GET "${names}" StopNames ${index})
        if(index GREATER_EQUAL 12 AND index LESS_EQUAL 16)
            expect_texts("^stop ${stop} station parts " "stop ${stop} station parts hidden hidden")
            expect_texts("^stop ${stop} left parts " "stop ${stop} left parts shown shown")
            texts("^stop ${stop} station texts " at)
            if(NOT at MATCHES "buttons 0 labels 0 overlaps none$")
                fail("at the station ${stop} the hall's buttons stay or lie over its texts: ${at}")
            endif()
        else()
            texts("^stop ${stop} prompt texts " at)
            if(NOT at MATCHES "^stop ${stop} prompt texts [1-9][0-9]* buttons [1-9][0-9]* labels [0-9]+ overlaps none$")
                fail("at the stop ${stop} the prompt's texts lie under the hall's buttons (or it shows none): ${at}")
            endif()
        endif()
    endforeach()
endforeach()
