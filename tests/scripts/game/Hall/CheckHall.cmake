# The hall in the running program: arcade headless at 240 x 160 on the
# fixture hall (tests/data/hall/hall.txt, its stops and screens made by
# playerdata's hall generator from stops.txt) with the scripted input of
# tests/data/hall/<SCENARIO>.txt, checked by the probe's lines
# (tests/scripts/game/Hall/HallProbe.cs):
#   states    start-up (Intro, Title after the intro, MainMenu and Hall by
#             the screens' buttons, Guided at stop 8 with the camera at the
#             stop's marker), GoBack on an empty history (one warning,
#             nothing changes), a history of at most 5 that GoBack shortens
#             by one, and the ring: 17 -> 0 by the next-stop button and
#             0 -> 17 by the previous-stop button, one HallEvent each, the
#             camera at the reached stop's marker
#   orbit     drags at stop 8 (profile 1): yaw clamped to 22 and -32, pitch
#             to 22.5, a drag under 1 % changes nothing, the spring-back
#             returns to the stop's view within 0.5 s; at the media stop the
#             vertical orbit reaches 80; 50 taps of the orbit button leave 45
#   stations  both of the station's buttons shown with the travelling
#             pop-up, the idle button offered 3.0 s after its entry, the
#             game-over button 0.1 s after the game's end, and neither offer
#             when the player leaves or a game starts within 3 s
#   substation  a stop whose station sits on a child of it: the select
#             button's entry reaches the child, whose idle button is offered
#             3.0 s later, and that button starts the child's game
#   cabinet   the previous-stop button to stop 7 (one HallEvent), the pop-up's
#             play button loads its level "fake", level 0 loaded again brings
#             back Hall at stop 7 with its pop-up, and the stop buttons move
#             on from there
# Calls no button makes yet are typed letters the probe turns into calls.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<hall.txt> -DSCENARIO=<name> -DINPUT=<file> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../ProbeLines.cmake)
set(PROBE hall-probe)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/app/Data)
build_arcade_data(${SCENE} ${data})
set(frames_states 720)
set(frames_orbit 830)
set(frames_stations 1000)
set(frames_substation 560)
set(frames_cabinet 600)
run_test_program(arcade COMMAND ${ARCADE} --headless --frame-time 0.0166667 --size 240x160 --data ${data}
                                --prefs ${WORK}/prefs.json --input ${INPUT} --frames ${frames_${SCENARIO}}
                                --screenshots ${WORK}/shots)
set(all "${out}${err}")
probe_lines("${out}")

# fail(<why>): the test fails with the probe's lines.
macro(fail why)
    message(FATAL_ERROR "${SCENARIO}: ${why}\nthe probe saw:\n${seen}")
endmacro()

# Every run starts the same way: the intro, the title after its one slide,
# the main menu by the title's button, the hall by the menu's.
set(start
    "state Intro view Idle stop 8 history 0 level Hall"
    "state Title view Idle stop 8 history 1 level Hall"
    "state MainMenu view Idle stop 8 history 2 level Hall"
    "state Hall view Guided stop 8 history 3 level Hall")
frame_of("state Title view Idle stop 8 history 1 level Hall" title)
if(title LESS 55 OR title GREATER 70)
    fail("the intro's slide of a second ended in frame ${title}")
endif()

if(SCENARIO STREQUAL "states")
    expect_texts("^state " ${start}
        "state ScreenNine view Guided stop 8 history 4 level Hall"
        "state ScreenTen view Guided stop 8 history 5 level Hall"
        "state ScreenSix view Guided stop 8 history 5 level Hall"
        "state MainMenu view Guided stop 8 history 5 level Hall"
        "state ScreenNine view Guided stop 8 history 5 level Hall"
        "state MainMenu view Guided stop 8 history 4 level Hall"
        "state Hall view Guided stop 8 history 5 level Hall"
        "state Hall view Guided stop 17 history 5 level Hall"
        "state Hall view Guided stop 0 history 5 level Hall"
        "state Hall view Guided stop 17 history 5 level Hall")
    string(REGEX MATCHALL "GoBack: no state to go back to" warnings "${all}")
    list(LENGTH warnings count)
    if(NOT count EQUAL 1)
        fail("${count} warnings of a GoBack with an empty history, not 1")
    endif()
    # One arrival each way round the ring, and the camera at the stop.
    expect_texts("^event " "event stop 0" "event stop 17")
    expect_texts("^view-offset " "view-offset 0.00" "view-offset 0.00" "view-offset 0.00")
elseif(SCENARIO STREQUAL "orbit")
    expect_texts("^state " ${start} "state Hall view Guided stop 17 history 3 level Hall")
    # Yaw at the profile's limits while dragged, back to the stop's view 50
    # frames after the release; a one-point drag does nothing; the pitch stops at
    # 22.5 at stop 8 and turns the view by 80 at the media stop.
    expect_texts("^orbit "
        "orbit yaw 22.0 pitch 0.0 turn 21.6 angles 0.0,0.0"
        "orbit yaw 0.0 pitch 0.0 turn 0.0 angles 0.0,0.0"
        "orbit yaw -32.0 pitch 0.0 turn 31.4 angles 0.0,0.0"
        "orbit yaw 0.0 pitch 0.0 turn 0.0 angles 0.0,0.0"
        "orbit yaw 0.0 pitch 0.0 turn 0.0 angles 0.0,0.0"
        "orbit yaw 0.0 pitch 0.0 turn 0.0 angles 0.0,0.0"
        "orbit yaw 0.0 pitch 22.5 turn 22.5 angles 0.0,0.0"
        "orbit yaw -180.0 pitch -77.4 turn 80.0 angles 0.0,0.0"
        "orbit yaw 45.0 pitch -1.5 turn 44.0 angles 0.0,45.0")
elseif(SCENARIO STREQUAL "stations")
    expect_texts("^state " ${start} "state Hall view Guided stop 12 history 3 level Hall")
    # Three visits: each shows both of the pop-up's buttons as the travel
    # begins (the select tap); the first offers the idle button once more,
    # 3 s after the entry, and the game-over button 0.1 s after the game's
    # end; the others never.
    expect_texts("^station " "station ShowIdleButton started False" "station StartGame StationBasketball"
                 "station ShowGameOverButton" "station StartGame StationBasketball")
    expect_texts("^(idle|gameover) "
        "idle none" "gameover none"
        "idle shown" "gameover shown" "idle hidden" "gameover hidden" "gameover shown" "idle none" "gameover none"
        "idle shown" "gameover shown" "idle none" "gameover none"
        "idle shown" "gameover shown" "idle hidden" "gameover hidden")
    frame_of("idle shown" entered)
    frame_of("station ShowIdleButton started False" offered)
    math(EXPR idle_delay "${offered} - ${entered}")
    if(idle_delay LESS 178 OR idle_delay GREATER 182)
        fail("the idle button came ${idle_delay} frames after the entry, not 3.0 s (180)")
    endif()
    frame_of("station ShowGameOverButton" over)
    # The game ends on the file's frame 500, the probe's frame 500 plus the
    # offset of the file's frame 240 ("S") to the stop's change.
    frame_of("state Hall view Guided stop 12 history 3 level Hall" at_station)
    math(EXPR ended "500 + ${at_station} - 240")
    math(EXPR over_delay "${over} - ${ended}")
    if(over_delay LESS 5 OR over_delay GREATER 7)
        fail("the game-over button came ${over_delay} frames after the game's end, not 0.1 s (6)")
    endif()
elseif(SCENARIO STREQUAL "substation")
    expect_texts("^state " ${start} "state Hall view Guided stop 16 history 3 level Hall")
    expect_texts("^station " "station ShowIdleButton started False" "station StartGame TableStation")
    expect_texts("^(idle|gameover) " "idle none" "gameover none" "idle shown" "gameover shown" "idle hidden"
                 "gameover hidden")
    frame_of("idle shown" entered)
    frame_of("station ShowIdleButton started False" offered)
    math(EXPR idle_delay "${offered} - ${entered}")
    if(idle_delay LESS 178 OR idle_delay GREATER 182)
        fail("the child's idle button came ${idle_delay} frames after the entry, not 3.0 s (180)")
    endif()
elseif(SCENARIO STREQUAL "cabinet")
    expect_texts("^state " ${start}
        "state Hall view Guided stop 7 history 3 level Hall"
        "state Hall view Guided stop 7 history 3 level fake"
        "state Hall view Guided stop 7 history 3 level Hall"
        "state Hall view Guided stop 8 history 3 level Hall")
    expect_texts("^event " "event stop 7" "event stop 8")
    # The hall comes back with the stop's pop-up.
    expect_texts("^popup " "popup none" "popup shown" "popup none" "popup shown" "popup none" "popup shown"
                 "popup none" "popup shown")
else()
    message(FATAL_ERROR "unknown scenario ${SCENARIO}")
endif()
if(all MATCHES "Exception")
    fail("a script raised:\n${all}")
endif()
