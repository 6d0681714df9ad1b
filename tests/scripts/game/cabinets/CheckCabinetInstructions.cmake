# A cabinet's instruction pages in the running program: arcade enters the
# Stakewell cabinet of the demo's data (ARCADE_CABINET, its home-made set
# installed into WORK/Documents/Roms/stakewell) headless at 1024 x 768 on the
# simulated clock with the touches and letters of INPUT
# (fixture/stakewell-instructions.txt) and screenshots:
# - the first coin opens the instructions page (logged by the cabinet, the
#   panel opened in mode 2) and inserts no coin: the button held while the
#   page is up scores nothing, so the one game, started by the page's
#   confirm button, ends with 3000, after the page was opened;
# - the later pause opens the main panel, whose instructions button opens
#   the page again;
# - the screenshots of frames 180 (the first coin's page) and 720 (the page
#   reached from the pause panel) match their goldens GOLDEN/stakewell-
#   instructions-<frame>.png: the page upright and whole over the panel.
#   -DARCADE=... -DPLAYERDATA=... -DTESTDATA=... -DROM_SETS=... -DCOMPARE=...
#   -DGOLDEN=... -DROLES=<a|b|...> -DROM_SOURCE=<build/roms/stakewell>
#   -DINPUT=<file> -DWORK=<folder>
include(${TESTDATA})
include(${ROM_SETS})
string(REPLACE "|" ";" ROLES "${ROLES}")
file(REMOVE_RECURSE ${WORK})
set(ENV{XDG_DATA_HOME} ${WORK}/home)
# The player already holds the cabinet's entry achievement: its toast would
# cover the top of the screenshots.
file(WRITE ${WORK}/home/arcade-collection/Documents/gameservice.json
     "{\"players\":{\"G:1000000001\":{\"achievements\":{\"cabinet_stakewell\":100}}}}")
set(app ${WORK}/app)
build_demo_data(${app}/Data)
duzad_install_rom_set(stakewell ${ROM_SOURCE} ${WORK} ROLES ${ROLES})

run_test_program(arcade COMMAND ${CMAKE_COMMAND} -E env ARCADE_CABINET=stakewell SDL_AUDIODRIVER=dummy
                                ${ARCADE} --headless --app ${app} --size 1024x768 --frame-time 0.0166667
                                --frames 760 --prefs ${WORK}/prefs.json --input ${INPUT} --screenshots ${WORK}/shots)
set(all "${out}${err}")
file(WRITE ${WORK}/run.log "${all}")

string(REGEX MATCHALL "stakewell: the first coin opens the instructions and inserts no coin\n" firsts "${all}")
list(LENGTH firsts count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "the first coin was logged ${count} times as opening the instructions, not once:\n${all}")
endif()
string(REGEX MATCHALL "MenuPanel.Open [0-9]+ [0-9]+" opens "${all}")
string(JOIN ", " opens ${opens})
if(NOT opens STREQUAL "MenuPanel.Open 3 2, MenuPanel.Open 3 0, MenuPanel.Open 3 2")
    message(FATAL_ERROR "not the instructions, the pause panel and the instructions from it (opened: ${opens}):\n${all}")
endif()
# Had the first coin gone in, the button held under the page would have
# scored as well (5000); had the confirm button not put the coin in, no game
# would have run.
string(REGEX MATCHALL "AchievementManager.ReportGameOver [0-9]+ stakewell\n" overs "${all}")
list(LENGTH overs count)
if(NOT count EQUAL 1 OR NOT overs MATCHES "ReportGameOver 3000 stakewell")
    message(FATAL_ERROR "the confirmed coin made no single game of 3000 points (game overs: ${overs}):\n${all}")
endif()
string(FIND "${all}" "MenuPanel.Open 3 2" page_at)
string(FIND "${all}" "AchievementManager.ReportGameOver" over_at)
string(FIND "${all}" "MenuPanel.Open 3 0" pause_at)
if(NOT page_at LESS over_at OR NOT over_at LESS pause_at)
    message(FATAL_ERROR "not the page, the game over and the pause in that order:\n${all}")
endif()

foreach(frame 180 720)
    set(shot ${WORK}/shots/frame-000${frame}.png)
    if(NOT EXISTS ${shot})
        message(FATAL_ERROR "no screenshot of frame ${frame}:\n${all}")
    endif()
    execute_process(COMMAND ${COMPARE} ${shot} ${GOLDEN}/stakewell-instructions-${frame}.png 2 ${WORK}/diff-${frame}
                    RESULT_VARIABLE status ERROR_VARIABLE cmp_err OUTPUT_VARIABLE cmp_out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "frame ${frame} does not match the golden stakewell-instructions-${frame}.png:\n"
                            "${cmp_out}${cmp_err}")
    endif()
endforeach()
