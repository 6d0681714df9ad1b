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
string(REGEX MATCHALL "AchievementManager.ReportGameOver [0-9]+ stakewell\n" overs "${all}")
list(LENGTH overs count)
if(NOT count EQUAL 1 OR NOT overs MATCHES "ReportGameOver 3000 stakewell")
    message(FATAL_ERROR "the controller's coin and B made no game of 3000 points (game overs: ${overs}):\n${all}")
endif()
# The first coin opens the instructions page (mode 2) before anything else,
# and only the later pause opens the main panel.
string(REGEX MATCHALL "MenuPanel.Open [0-9]+ [0-9]+" opens "${all}")
string(JOIN ", " opens ${opens})
if(NOT opens STREQUAL "MenuPanel.Open 3 2, MenuPanel.Open 3 0")
    message(FATAL_ERROR "the first coin did not open the instructions, or the controller's start did not open the main pause panel "
                        "once after them (opened: ${opens}):\n${all}")
endif()
string(FIND "${all}" "AchievementManager.ReportGameOver" over_at)
string(FIND "${all}" "MenuPanel.Open 3 0" open_at)
if(NOT over_at LESS open_at)
    message(FATAL_ERROR "the pause panel opened before the game over:\n${all}")
endif()
