# One mini-game in the running program: arcade headless at 240 x 160 on the
# mini-games' fixture hall with the scripted input of
# tests/data/games/<GAME>.txt; the probe's lines (GamesProbe.cs), the
# achievement manager's reports and the pool table's end lines are compared.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<hall.txt> -DGAME=<pool|basketball|rolledball> -DINPUT=<file> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/app/Data)
build_arcade_data(${SCENE} ${data})
set(frames_pool 1200)
set(frames_basketball 1000)
set(frames_rolledball 800)
run_test_program(arcade COMMAND ${ARCADE} --headless --frame-time 0.0166667 --size 240x160 --data ${data}
                                --prefs ${WORK}/prefs.json --input ${INPUT} --frames ${frames_${GAME}}
                                --screenshots ${WORK}/shots)
set(all "${out}${err}")
string(REGEX MATCHALL "(games-probe [^\n]*|AchievementManager.ReportGameOver [^\n]*|PoolGame: the game ends [^\n]*)"
       lines "${out}")
string(REPLACE ";" "\n" seen "${lines}")

# expect(<regex> <expected line>...): exactly these lines match, in order.
function(expect regex)
    set(found "")
    foreach(line ${lines})
        if(line MATCHES "${regex}")
            list(APPEND found "${line}")
        endif()
    endforeach()
    if(NOT found STREQUAL "${ARGN}")
        string(REPLACE ";" "\n" wanted "${ARGN}")
        string(REPLACE ";" "\n" got "${found}")
        message(FATAL_ERROR "${GAME}: the lines matching '${regex}' are\n${got}\nnot\n${wanted}\nall:\n${seen}")
    endif()
endfunction()

# The hint's delay in frames: 3 s at 60 frames a second, within a frame.
macro(texts_hint)
    string(REGEX MATCHALL "games-probe lane hint after [0-9]+ frames" hints "${out}")
    if(NOT hints MATCHES "^games-probe lane hint after (179|180|181) frames$")
        message(FATAL_ERROR "${GAME}: the hint came '${hints}', not once after 3 s\nall:\n${seen}")
    endif()
endmacro()

if(GAME STREQUAL "pool")
    # A pull under 0.1 shows no arrow and shoots nothing; a press off the
    # cue ball orbits the camera; a real shot meets a ball and settles.
    expect("^games-probe pool (pull|released|orbit)"
        "games-probe pool pull 0.050 aiming True arrow hidden True"
        "games-probe pool released moving 0 speed 0.000"
        "games-probe pool orbit aiming False camera moved True"
        "games-probe pool pull 0.300 aiming True arrow hidden False"
        "games-probe pool released moving 1 speed 1.980")
    expect("^games-probe pool shot" "games-probe pool shot settled first hit 1")
    # The 8 after a legal first contact ends clean, hitting it first is a
    # foul; a scratch puts the cue ball back; the rack of 3, 5 and 8 reports
    # 16, and 183750 with the catalogue's top-score switch on; a game with
    # nothing down reports nothing.
    expect("^PoolGame: the game ends"
        "PoolGame: the game ends clean" "PoolGame: the game ends with a foul" "PoolGame: the game ends clean"
        "PoolGame: the game ends clean")
    expect("^AchievementManager.ReportGameOver"
        "AchievementManager.ReportGameOver 8 station_pool"
        "AchievementManager.ReportGameOver 8 station_pool"
        "AchievementManager.ReportGameOver 16 station_pool"
        "AchievementManager.ReportGameOver 183750 station_pool")
    expect("^games-probe pool scratch" "games-probe pool scratch cue shown True home True running True")
    expect("^games-probe pool nothing" "games-probe pool nothing down running False")
    expect("^games-probe pool parallel" "games-probe pool parallel finite True x -0.770 z -0.100")
    # A bounce puts the ball where the line of its move meets the cushion's
    # line, or back where it was when that point lies beyond the table's end
    # (a move nearly along the cushion), and sends it back at 0.8 of its
    # speed.
    expect("^games-probe pool cushion "
        "games-probe pool cushion 3 from -0.700 0.000 at -0.745 0.045 velocity 0.800 0.400"
        "games-probe pool cushion 3 from -0.700 0.500 at -0.745 0.455 velocity 0.800 0.400"
        "games-probe pool cushion 3 from -0.750 0.000 at -0.750 0.000 velocity 0.800 0.400")
    # A ball without speed drops straight down; a ball sunk again while it
    # drops still ends down and hidden.
    expect("^games-probe pool sunk"
        "games-probe pool sunk still hidden True straight down True again hidden True pocketed True finite True")
elseif(GAME STREQUAL "basketball")
    expect("^games-probe basket thrown" "games-probe basket thrown grabbed False moved by drag False")
    expect("^games-probe basket net zone" "games-probe basket net zone bounces 0 outside 1")
    expect("^games-probe basket drop" "games-probe basket drop rose True bounces counted True")
    # In the last 15 s a basket is worth 3; after the clock reached 0 it adds
    # nothing, and the game's 3 points are reported once.
    expect("^games-probe basket late" "games-probe basket late points 3 score 3")
    expect("^games-probe basket after time" "games-probe basket after time 0.000 score 3 -> 3")
    expect("^AchievementManager.ReportGameOver"
        "AchievementManager.ReportGameOver 3 station_basketball"
        "AchievementManager.ReportGameOver 0 station_basketball")
    expect("^games-probe basket after the last" "games-probe basket after the last throw lying False")
    elseif(GAME STREQUAL "rolledball")
    expect("^games-probe lane downward" "games-probe lane downward balls 9 in flight 0")
    expect("^games-probe lane finished" "games-probe lane finished once 1 -> 0")
    expect("^games-probe lane thrown" "games-probe lane thrown balls 0 in flight 8")
    # The hint 3 s after the first game's start (nothing thrown), none in
    # the second; the misses report 0 once the last ball has finished.
    texts_hint()
    expect("^AchievementManager.ReportGameOver" "AchievementManager.ReportGameOver 0 station_rolledball")
else()
    message(FATAL_ERROR "unknown game ${GAME}")
endif()
if(all MATCHES "Exception")
    message(FATAL_ERROR "${GAME}: a script raised:\n${all}")
endif()
