# A game controller plays a cabinet in the running program: arcade enters
# the Stakewell cabinet of the demo's data (its home-made set installed into
# WORK/Documents/Roms/stakewell) headless at 1024 x 768 on the simulated
# clock with the virtual game controller of fixture/stakewell-pad.txt. Its
# back button, the first coin, opens the instructions page, whose confirm
# button (touched) inserts the coin that starts the game; the game's score counts
# the frames in which the title's button bit was set (50 points each), so the
# one game over logged with 3000 shows the controller's B reaching the board
# for exactly its 60 held frames, across the controller's removal and return;
# its start button, after the game over, opens the main pause panel once.
#   -DARCADE=... -DPLAYERDATA=... -DTESTDATA=... -DROM_SETS=... -DROLES=<a|b|...>
#   -DROM_SOURCE=<build/roms/stakewell> -DINPUT=<pad file> -DWORK=<folder>
include(${TESTDATA})
include(${ROM_SETS})
include(${CMAKE_CURRENT_LIST_DIR}/StakewellGameLines.cmake)
string(REPLACE "|" ";" ROLES "${ROLES}")
file(REMOVE_RECURSE ${WORK})
set(ENV{XDG_DATA_HOME} ${WORK}/home)
set(app ${WORK}/app)
build_demo_data(${app}/Data)
duzad_install_rom_set(stakewell ${ROM_SOURCE} ${WORK} ROLES ${ROLES})

run_test_program(arcade COMMAND ${CMAKE_COMMAND} -E env ARCADE_CABINET=stakewell SDL_AUDIODRIVER=dummy
                                ${ARCADE} --headless --app ${app} --size 1024x768 --frame-time 0.0166667
                                --frames 540 --prefs ${WORK}/prefs.json --input ${INPUT})
set(all "${out}${err}")
file(WRITE ${WORK}/run.log "${all}")

if(all MATCHES "Scripted input line [0-9]+ is skipped[^\n]*")
    message(FATAL_ERROR "${CMAKE_MATCH_0}\nfull output in ${WORK}/run.log")
endif()
string(REGEX MATCHALL "Game controller (connected|disconnected)" plugs "${all}")
if(NOT plugs STREQUAL "Game controller connected;Game controller disconnected;Game controller connected")
    message(FATAL_ERROR "the controller was not plugged in, out and in again (${plugs}):\n${all}")
endif()
expect_coin_game_then_pause("${all}" "the controller's coin and B" "the controller's start")
