# The screen overlay and the game service's views in the demo hall: the real
# `playerdata demo` on a copy of data/ whose description adds the overlay
# probe (OverlayProbe.cs), the build's ROM sets beside it, settings whose
# game-service section describes some achievements and leaderboards, then
# arcade headless at SIZE on a fixed frame time with overlay.txt:
#   - the controller's slide-in fades the overlay: the screenshot taken
#     mid-fade is darker than the ones a second before and after it, and the
#     overlay clears;
#   - ShowAchievements, ShowLeaderboards and ShowLeaderboard through the
#     GameCenterListener each open the view over the hall with the rows of
#     the store (ranks best first, a tie sharing its rank) and the
#     descriptions, with the sprite-UI input switched off beneath it; its
#     screenshot differs from the hall's; a drag scrolls the achievements'
#     list, whose rows stay inside it; the close button's tap dismisses it with the time scope it was
#     opened with and brings the input back;
#   - a tap on the hall's previous-stop button beneath the view does
#     nothing; the same tap after the views are gone reaches stop 7.
# The screenshots are left in <OUTPUT>/overlay-<SIZE>.
#   -DARCADE=... -DPLAYERDATA=... -DPROBE_DLL=... -DSOURCE=<source folder>
#   -DROMS=<the build's Documents/Roms> -DBRIGHTNESS=overlay_png_brightness
#   -DCHANGED=gfx_png_changed -DOUTPUT=<test-output> -DSIZE=<w>x<h>
#   -DINPUT=<overlay.txt> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../ProbeLines.cmake)
set(PROBE overlay-probe)
set(SCENARIO overlay-${SIZE})
file(REMOVE_RECURSE ${WORK})
# A store and caches of the run's own; offline, so the hall offers no news.
set(ENV{XDG_DATA_HOME} ${WORK}/home)
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)
set(ENV{DUZAD_REACHABILITY} 0)

macro(fail why)
    if(DEFINED all)
        file(WRITE ${WORK}/arcade.log "${all}")
    endif()
    message(FATAL_ERROR "${SCENARIO}: ${why}\nthe probe saw:\n${seen}")
endmacro()

# The demo with the probe.
file(COPY ${SOURCE}/data DESTINATION ${WORK}/src)
set(description ${WORK}/src/data/hall/demo.txt)
file(READ ${description} text)
if(NOT text MATCHES "m_ClassName \"ScreenOverlay\"")
    message(FATAL_ERROR "the demo has no ScreenOverlay script")
endif()
build_probed_demo(${description} "${text}" OverlayProbe.dll 4920 OverlayProbe)

# The demo's settings with descriptions of two rank achievements and the
# total-points board; the other recorded ones show their identifiers.
file(READ ${SOURCE}/data/settings.json settings)
string(JSON settings SET "${settings}" gameService achievements
       "[{\"id\": \"arcade.rank01\", \"title\": \"First Steps\", \"points\": 10},
         {\"id\": \"arcade.rank02\", \"title\": \"Regular\", \"points\": 25},
         {\"id\": \"arcade.rank03\", \"title\": \"Hall Hero\", \"points\": 50}]")
string(JSON settings SET "${settings}" gameService leaderboards
       "[{\"id\": \"arcade.totalpoints\", \"title\": \"Total Points\"}]")
file(WRITE ${WORK}/settings.json "${settings}")
set(ENV{ARCADE_SETTINGS} ${WORK}/settings.json)

file(STRINGS ${INPUT} input_lines REGEX "^[0-9]+ ")
list(GET input_lines -1 last_line)
string(REGEX MATCH "^[0-9]+" last "${last_line}")
math(EXPR frames "${last} + 300")
set(shots ${WORK}/shots)
execute_process(COMMAND ${ARCADE} --headless --frame-time 0.0166667 --size ${SIZE} --data ${WORK}/app/Data
                        --prefs ${WORK}/prefs.json --input ${INPUT} --frames ${frames} --screenshots ${shots}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
set(all "${out}${err}")
file(WRITE ${WORK}/arcade.log "${all}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "arcade exited with ${status}:\n${all}")
endif()
probe_lines("${out}")
file(MAKE_DIRECTORY ${OUTPUT})
file(REMOVE_RECURSE ${OUTPUT}/overlay-${SIZE})
file(COPY ${shots}/ DESTINATION ${OUTPUT}/overlay-${SIZE})
if(all MATCHES "Exception")
    fail("a script raised:\n${all}")
endif()

# shot(<frame> <variable>): the first screenshot from that frame on (every
# 60th frame has one); <variable>_frame is its frame.
function(shot frame variable)
    math(EXPR taken "(${frame} + 59) / 60 * 60")
    screenshot_path(${shots} ${taken} file)
    if(NOT EXISTS ${file})
        fail("no screenshot of frame ${taken}")
    endif()
    set(${variable} ${file} PARENT_SCOPE)
    set(${variable}_frame ${taken} PARENT_SCOPE)
endfunction()

# brightness(<png> <variable> [<x0> <y0> <x1> <y1>]): its mean brightness in
# whole levels, over the whole picture or the rectangle (from the top left).
function(brightness png variable)
    execute_process(COMMAND ${BRIGHTNESS} ${png} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE mean ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        fail("cannot measure ${png}: ${err}")
    endif()
    string(REGEX REPLACE "\\..*" "" mean "${mean}")
    set(${variable} ${mean} PARENT_SCOPE)
endfunction()

# The fade: half black at its start, clear within its half second (60 of
# the hall's frames); the first screenshot after its start is darker than
# the ones a second before and after it.
expect_texts("^(fade|overlay) " "fade start" "overlay max 0.50" "overlay clear")
frame_of("fade start" fade_frame)
frame_of("overlay clear" clear_frame)
shot(${fade_frame} mid)
math(EXPR before_frame "${fade_frame} - 60")
math(EXPR after_frame "${fade_frame} + 60")
shot(${before_frame} before)
shot(${after_frame} after)
if(NOT clear_frame LESS after_frame)
    fail("the overlay cleared at frame ${clear_frame}, after the screenshot of frame ${after_frame}")
endif()
brightness(${before} before_level)
brightness(${mid} mid_level)
brightness(${after} after_level)
math(EXPR mid_limit_before "${before_level} - 8")
math(EXPR mid_limit_after "${after_level} - 8")
if(NOT mid_level LESS mid_limit_before OR NOT mid_level LESS mid_limit_after)
    fail("the mid-fade screenshot ${mid} (brightness ${mid_level}) is not darker than ${before} (${before_level}) and ${after} (${after_level})")
endif()

# The views, each over the hall with the sprite-UI input off, dismissed by
# its close button with its time scope (-1 for the achievements).
expect_texts("^view "
             "view Achievements rows 12 input off" "view none input on"
             "view Leaderboards rows 2 input off" "view none input on"
             "view Total Points rows 3 input off" "view none input on")
expect_texts("^row "
             "row 0 * First Steps | 10 | Earned"
             "row 1 Regular | 25 | 40%"
             "row 2 Hall Hero | 50 | 0%"
             "row 3 * cabinet_cruzell | - | Earned"
             "row 4 * cabinet_frothbar | - | Earned"
             "row 5 * cabinet_hoopstrel | - | Earned"
             "row 6 * cabinet_mazewick | - | Earned"
             "row 7 * cabinet_orbalon | - | Earned"
             "row 8 * cabinet_plumora | - | Earned"
             "row 9 * cabinet_roadvane | - | Earned"
             "row 10 * cabinet_stakewell | - | Earned"
             "row 11 * cabinet_tromplex | - | Earned"
             "row 0 * Total Points | 3 | 3200"
             "row 1 arcade.board.tromplex_best | - | -"
             "row 0 1 | G:1000000002 | 5400"
             "row 1 1 | G:1000000003 | 5400"
             "row 2 * 3 | G:1000000001 (you) | 3200")
expect_texts("^dismissed " "dismissed -1" "dismissed 1" "dismissed 1")
# The drag of 20 view points up the achievements' list scrolls it by 20 of
# the view's 160 points of height, 30 of its 240 units, whatever the size.
expect_texts("^scroll " "scroll 15" "scroll 30")
# The scrolled list stays inside its scroll view: the strip below it, from
# 229 to 238 of the view's 240 units of height, shows the dark backdrop, not
# the rows scrolled into it.
frame_of("scroll 30" scroll_frame)
shot(${scroll_frame} scrolled)
string(REGEX MATCH "^([0-9]+)x([0-9]+)$" size_match "${SIZE}")
set(height ${CMAKE_MATCH_2})
math(EXPR strip_x0 "12 * ${height} / 240")
math(EXPR strip_x1 "300 * ${height} / 240")
math(EXPR strip_y0 "229 * ${height} / 240 + 1")
math(EXPR strip_y1 "238 * ${height} / 240")
brightness(${scrolled} strip_level ${strip_x0} ${strip_y0} ${strip_x1} ${strip_y1})
if(NOT strip_level LESS 16)
    fail("below the scrolled list of ${scrolled} the rows show (brightness ${strip_level} from (${strip_x0}, ${strip_y0}) to (${strip_x1}, ${strip_y1}))")
endif()

# Each view's screenshot against the hall's picture before the fade.
foreach(view "view Achievements rows 12 input off" "view Leaderboards rows 2 input off"
             "view Total Points rows 3 input off")
    frame_of("${view}" view_frame)
    shot(${view_frame} view_shot)
    set(hall_shot ${before})
    string(REGEX MATCH "^([0-9]+)x([0-9]+)$" size_match "${SIZE}")
    execute_process(COMMAND ${CHANGED} ${view_shot} ${hall_shot} 0 0 ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} 16
        RESULT_VARIABLE status OUTPUT_VARIABLE share ERROR_VARIABLE err)
    string(STRIP "${share}" share)
    if(NOT status EQUAL 0 OR share LESS 40)
        fail("'${view}': ${view_shot} differs from the hall's ${hall_shot} on ${share} % only${err}")
    endif()
endforeach()
# The tap beneath the first view moved nothing; the one after the views
# reached stop 7.
expect_texts("^stop " "stop 7")
frame_of("stop 7" stop_frame)
if(stop_frame LESS last)
    fail("stop 7 came at frame ${stop_frame}, before the tap after the views")
endif()
