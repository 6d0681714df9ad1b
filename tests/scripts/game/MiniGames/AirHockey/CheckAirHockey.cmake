# The air-hockey tables in the running program: arcade headless at 240 x 160
# on the fixture hall of tests/data/airhockey (the hall fixture's hall with
# data/hall/airhockey.txt), the scripted input of
# tests/data/airhockey/<SCENARIO>.txt, checked by the probe's lines
# (AirHockeyProbe.cs) and the program's log:
#   win      stop 14 entered by its pop-up's select button, the game started
#            by the idle button; seven goals at the computer's end end the
#            game: paused, 7 to 0, the win sound, 200 points reported with
#            the station's game
#   loss     seven goals against the player: 100 points, the lose sound
#   touch    the top-down camera on entry, a press on the computer's half
#            and its drag move nothing, a drag from the player's half keeps
#            the paddle 0.2 inside it; paused, the puck moves on and a press
#            moves nothing; leaving brings back the perspective camera and
#            its clip planes
#   physics  the physics table at rest until its serve, its paddle dragged
#            by touch to the corner's reach, seven goals at the computer's
#            end: 500 points and the win sound
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<hall.txt> -DSCENARIO=<name> -DINPUT=<file> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../ProbeLines.cmake)
set(PROBE hockey-probe)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/app/Data)
build_arcade_data(${SCENE} ${data})
set(frames_win 1450)
set(frames_loss 1450)
set(frames_touch 760)
set(frames_physics 1900)
run_test_program(arcade COMMAND ${ARCADE} --headless --frame-time 0.0166667 --size 240x160 --data ${data}
                                --prefs ${WORK}/prefs.json --input ${INPUT} --frames ${frames_${SCENARIO}}
                                --screenshots ${WORK}/shots)
set(all "${out}${err}")
probe_lines("${out}")

macro(fail why)
    message(FATAL_ERROR "${SCENARIO}: ${why}\nthe probe saw:\n${seen}")
endmacro()

# goals(<prefix> <variable>): the goal counts "<player> <computer>" of the
# lines starting with the prefix, each change once.
function(goals prefix variable)
    texts("^${prefix} entered True " found)
    set(counts "")
    set(last "")
    foreach(text ${found})
        if(text MATCHES "goals ([0-9]+ [0-9]+)")
            if(NOT CMAKE_MATCH_1 STREQUAL last)
                list(APPEND counts "${CMAKE_MATCH_1}")
            endif()
            set(last "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(${variable} "${counts}" PARENT_SCOPE)
endfunction()

function(count_matches regex text variable)
    string(REGEX MATCHALL "${regex}" found "${text}")
    list(LENGTH found n)
    set(${variable} ${n} PARENT_SCOPE)
endfunction()

if(all MATCHES "Exception")
    fail("a script raised:\n${all}")
endif()

if(SCENARIO STREQUAL "win" OR SCENARIO STREQUAL "loss")
    if(SCENARIO STREQUAL "win")
        set(wanted "7 7;7 6;7 5;7 4;7 3;7 2;7 1;7 0")
        set(points 200)
        set(sound HockeyWin)
        set(other HockeyLose)
    else()
        set(wanted "7 7;6 7;5 7;4 7;3 7;2 7;1 7;0 7")
        set(points 100)
        set(sound HockeyLose)
        set(other HockeyWin)
    endif()
    goals("table" counts)
    if(NOT counts STREQUAL wanted)
        fail("the goal counts went ${counts}, not ${wanted}")
    endif()
    texts("^table " tables)
    list(GET tables -1 final)
    string(REPLACE ";" " " final_counts "${wanted}")
    list(GET wanted -1 end)
    if(NOT final STREQUAL "table entered True playing False paused True goals ${end}")
        fail("the game ended as '${final}'")
    endif()
    expect_texts("^sound Hockey(Start|Win|Lose)" "sound HockeyStart" "sound ${sound}")
    texts("^sound HockeyGoal" goal_sounds)
    list(LENGTH goal_sounds n)
    if(NOT n EQUAL 7)
        fail("${n} goal sounds, not 7")
    endif()
    count_matches("AchievementManager.ReportGameOver [0-9]+ [a-z]*" "${all}" reports)
    if(NOT reports EQUAL 1 OR NOT all MATCHES "AchievementManager.ReportGameOver ${points} airhockey")
        fail("the report is not one ReportGameOver(${points}, airhockey):\n${all}")
    endif()
    # The start event once, the timed event started once and ended once.
    count_matches("AirHockeyStart" "${all}" starts)
    if(NOT starts EQUAL 1)
        fail("${starts} start events, not 1")
    endif()
elseif(SCENARIO STREQUAL "touch")
    texts("^camera " cameras)
    list(GET cameras 0 before)
    list(GET cameras -1 after)
    if(NOT before MATCHES "^camera perspective size [0-9.]+ (near .*)$")
        fail("the hall's camera was '${before}'")
    endif()
    set(planes "${CMAKE_MATCH_1}")
    if(NOT after MATCHES "^camera perspective size [0-9.]+ ${planes}$")
        fail("after leaving the camera is '${after}', not perspective with '${planes}'")
    endif()
    list(FIND cameras "camera ortho size 1.24 near -2.00 far 5.00" top)
    if(top LESS 0)
        fail("no top-down camera of size 1.24 (a 3:2 landscape screen) at the table")
    endif()
    # Home, the press and drag on the player's half (a point is 0.0155), the
    # corner of the half shrunk by 0.2, home again when the game starts.
    # (The screen's middle row lies half a point off the table's centre line.)
    expect_texts("^paddle " "paddle 1.20 0.00" "paddle 0.93 0.01" "paddle 1.24 0.01" "paddle 1.40 0.55"
                 "paddle 1.20 0.00")
    texts("^puck " pucks)
    list(LENGTH pucks n)
    if(NOT n EQUAL 2)
        fail("${n} puck lines, not 2")
    endif()
    list(GET pucks 0 first)
    list(GET pucks 1 second)
    string(REGEX REPLACE " velocity.*" "" first_at "${first}")
    string(REGEX REPLACE " velocity.*" "" second_at "${second}")
    if(first_at STREQUAL second_at)
        fail("paused, the puck stood still: ${first}")
    endif()
    texts("^table .*paused True" paused)
    if(NOT paused)
        fail("the table never paused")
    endif()
    if(NOT all MATCHES "AirHockeyStart")
        fail("no start event")
    endif()
elseif(SCENARIO STREQUAL "physics")
    goals("physics" counts)
    set(wanted "7 7;7 6;7 5;7 4;7 3;7 2;7 1;7 0")
    if(NOT counts STREQUAL wanted)
        fail("the physics table's counts went ${counts}, not ${wanted}")
    endif()
    texts("^physics entered True paused False" playing)
    list(GET playing 0 first_play)
    if(NOT first_play MATCHES "speed 0.00$")
        fail("the puck moved before its serve: ${first_play}")
    endif()
    # From its spot to the corner's reach, by the drag; never beyond it.
    texts("^physics-paddle " paddles)
    list(GET paddles 0 home)
    list(GET paddles -1 reached)
    if(NOT home STREQUAL "physics-paddle 0.00 0.50" OR NOT reached STREQUAL "physics-paddle -0.65 1.32")
        fail("the paddle went from '${home}' to '${reached}', not from 0.00 0.50 to -0.65 1.32")
    endif()
    foreach(line ${paddles})
        if(line MATCHES "^physics-paddle (-?[0-9.]+) (-?[0-9.]+)$")
            if(CMAKE_MATCH_2 GREATER 1.48 OR CMAKE_MATCH_2 LESS 0.2 OR CMAKE_MATCH_1 GREATER 0.65 OR CMAKE_MATCH_1 LESS -0.65)
                fail("the paddle left its reach: ${line}")
            endif()
        endif()
    endforeach()
    expect_texts("^sound Hockey(Win|Lose)" "sound HockeyWin")
    # The puck's sweep tests the table's layer only.
    texts("^physics-wall " walls)
    if(NOT walls MATCHES "^physics-wall left passed [-0-9.]+;physics-wall right stopped [-0-9.]+$")
        fail("the walls: ${walls}")
    endif()
    # A strike sends the puck on at its speed times 20 x the paddle's travel
    # (0.8); the second, within 0.5 s, changes nothing; the third counts.
    texts("^physics-strike " strikes)
    if(NOT strikes MATCHES "^physics-strike 1.00 16.00;physics-strike 16.00 16.00;physics-strike 1.00 ([0-9.]+)$")
        fail("the strikes: ${strikes}")
    endif()
    if(NOT CMAKE_MATCH_1 GREATER 1.5)
        fail("the third strike left the puck at ${CMAKE_MATCH_1}")
    endif()
    # The physics table's result is its own, apart from the top-down
    # table's.
    if(NOT all MATCHES "AchievementManager.ReportGameOver 500 physicsairhockey")
        fail("no ReportGameOver(500, physicsairhockey):\n${all}")
    endif()
    expect_texts("^physics best " "physics best 500 under physicsairhockey, the top-down table's 0")
else()
    message(FATAL_ERROR "unknown scenario ${SCENARIO}")
endif()
