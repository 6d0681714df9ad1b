# The menu walk through the demo's screens: `playerdata demo` on a copy of
# data/ whose description adds the screens' probe to the hall, then arcade
# headless at 240 x 160 on a fixed frame time with menu-walk.txt, from
# preferences that give the player 6000 points (two showpieces unlocked).
# The probe's lines show each state entered with its screen's caption, the
# lists' rows, the main menu's first item in both views, the point total,
# the item viewer's showpiece at its size and the news screen's text; the
# screenshots of each screen differ from the hall's own picture.
#   -DARCADE=... -DPLAYERDATA=... -DPROBE_DLL=... -DSOURCE=<source folder>
#   -DINPUT=<the walk> -DCHANGED=gfx_png_changed -DWORK=<folder>
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../ProbeLines.cmake)
set(PROBE screens-probe)
set(SCENARIO menu-screens)
file(REMOVE_RECURSE ${WORK})
set(ENV{XDG_DATA_HOME} ${WORK}/home)
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)
set(ENV{DUZAD_REACHABILITY} 2)

macro(fail why)
    message(FATAL_ERROR "${SCENARIO}: ${why}\nthe probe saw:\n${seen}")
endmacro()

# The demo's data with the probe.
build_probed_source_demo(HallScreensProbe.dll 4950 HallScreensProbe)

# The stand-in game service's player, with 6000 points.
file(WRITE ${WORK}/prefs.json
    "{\"format\": 1, \"values\": {\"G:1000000001TotalPoints\": {\"type\": \"int\", \"value\": 6000}}}\n")
execute_process(COMMAND ${ARCADE} --headless --frame-time 0.0166667 --size 240x160 --data ${WORK}/app/Data
                        --prefs ${WORK}/prefs.json --input ${INPUT} --frames 1900 --screenshots ${WORK}/shots
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
set(all "${out}${err}")
file(WRITE ${WORK}/arcade.log "${all}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "arcade exited with ${status}:\n${all}")
endif()
probe_lines("${out}")
if(all MATCHES "Exception")
    fail("a script raised (see ${WORK}/arcade.log)")
endif()

# Each state in the walk's order, each entered with its screen's caption
# (the next caption line after the state's line).
set(walk
    "MainMenu view Idle|MAIN MENU" "News view Idle|NEWS" "MainMenu view Idle|MAIN MENU"
    "ScreenSix view Idle|COLLECTION" "ItemViewer view Idle|SHOWPIECE" "ScreenSix view Idle|COLLECTION"
    "MainMenu view Idle|MAIN MENU" "ScreenNine view Idle|CABINETS" "MainMenu view Idle|MAIN MENU"
    "ScreenTen view Idle|HOW TO PLAY" "MainMenu view Idle|MAIN MENU" "Hall view Guided|"
    "MainMenu view Guided|MAIN MENU" "ScreenNine view Guided|CABINETS" "Hall view Guided|")
set(states "")
set(captions "")
set(current "")
foreach(line ${lines})
    if(line MATCHES "^${PROBE} frame [0-9]+ state ([A-Za-z]+ view [A-Za-z]+) stop")
        list(APPEND states "${CMAKE_MATCH_1}")
        set(current "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^${PROBE} frame [0-9]+ caption (.*)$" AND NOT current STREQUAL "")
        list(APPEND captions "${current}|${CMAKE_MATCH_1}")
        set(current "")
    endif()
endforeach()
list(FILTER states EXCLUDE REGEX "^(Intro|Title) ")
set(wanted_states "")
foreach(step ${walk})
    string(REGEX REPLACE "\\|.*" "" state "${step}")
    list(APPEND wanted_states "${state}")
    if(NOT step MATCHES "\\|$" AND NOT "${step}" IN_LIST captions)
        fail("the screen of ${state} showed no caption '${step}' (captions: ${captions})")
    endif()
endforeach()
if(NOT states STREQUAL wanted_states)
    fail("the states ran '${states}', not '${wanted_states}'")
endif()
# The cabinets' row flew to stop 0, the Cruzell cabinet.
texts("^state Hall view Guided stop " halls)
list(GET halls -1 last_hall)
if(NOT last_hall STREQUAL "state Hall view Guided stop 0")
    fail("the cabinets' first row did not bring the hall to stop 0: ${halls}")
endif()

# The lists' rows: the menu's eight items under two spacers and over one,
# the ladder's five showpieces between two spacers, the twelve cabinets
# between three spacers at each end, the six lines of how to play.
foreach(pair "MainMenu view Idle|11" "ScreenSix view Idle|7" "ScreenNine view Idle|18" "ScreenTen view Idle|6")
    string(REPLACE "|" ";" parts "${pair}")
    list(GET parts 0 state)
    list(GET parts 1 count)
    set(after "")
    set(found "")
    foreach(line ${lines})
        if(line MATCHES "state ${state} stop")
            set(after yes)
        elseif(after AND line MATCHES "frame [0-9]+ rows ([0-9]+)$")
            set(found "${CMAKE_MATCH_1}")
            break()
        endif()
    endforeach()
    if(NOT found STREQUAL count)
        fail("the lists of ${state} hold ${found} rows, not ${count}")
    endif()
endforeach()

# The first menu item: first and entering the hall in the idle view; once
# the hall is entered, last and reading as the way back.
# (Each shown again at every visit: the distinct ones in their order.)
foreach(pair "item0|item0 Enter the Hall 0;item0 Back to the Hall 7" "social|social hidden" "points|points 6000"
             "viewer|viewer trophy\\(Clone\\)\\(Clone\\) 60")
    string(REGEX REPLACE "\\|.*" "" key "${pair}")
    string(REGEX REPLACE "^[^|]*\\|" "" wanted "${pair}")
    string(REPLACE "\\" "" wanted "${wanted}")
    texts("^${key} " found)
    list(REMOVE_DUPLICATES found)
    if(NOT found STREQUAL wanted)
        fail("the probe saw '${found}', not '${wanted}'")
    endif()
endforeach()
texts("^news " news)
if(NOT news MATCHES "welcome")
    fail("the news screen does not list the feed's item: ${news}")
endif()

# Each screen's picture against the hall's (stop 0, frame 1860): the screens
# cover the hall, so most of the view differs.
foreach(frame 000480 000540 000660 000720 000900 001020 001140 001680 001740)
    execute_process(COMMAND ${CHANGED} ${WORK}/shots/frame-${frame}.png ${WORK}/shots/frame-001860.png 0 0 240 160 16
        RESULT_VARIABLE status OUTPUT_VARIABLE share ERROR_VARIABLE err)
    string(STRIP "${share}" share)
    if(NOT status EQUAL 0 OR share LESS_EQUAL 50)
        fail("frame ${frame} differs from the hall's picture on ${share} % of the view only${err}")
    endif()
endforeach()
