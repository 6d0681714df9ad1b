# The cabinet's on-screen buttons take touches in the running program: arcade
# enters the Stakewell cabinet of the demo's data (ARCADE_CABINET, its
# home-made set installed into WORK/Documents/Roms/stakewell) headless at
# 1024 x 768 on the simulated clock with the scripted touches of
# fixture/stakewell-touch.txt. The touched points lie inside the logged
# rectangles of the coin and pause buttons; the coin tap, the first coin,
# opens the instructions page, whose confirm button inserts the coin that
# starts the game (whose game over is then logged with 3000, nothing else
# starting one), and the pause tap, after it, opens the main pause panel
# once.
#   -DARCADE=... -DPLAYERDATA=... -DTESTDATA=... -DROM_SETS=... -DROLES=<a|b|...>
#   -DROM_SOURCE=<build/roms/stakewell> -DINPUT=<touch file> -DWORK=<folder>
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

# The touches land on the buttons as the cabinet placed them (screenshot
# pixels, origin top left, as the touches are given).
foreach(button_point "CoinButton;47;54" "PauseButton;977;54")
    list(GET button_point 0 button)
    list(GET button_point 1 x)
    list(GET button_point 2 y)
    if(NOT all MATCHES "stakewell: control ${button} at ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\n")
        message(FATAL_ERROR "no place of the ${button} logged:\n${all}")
    endif()
    set(rect ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
    list(TRANSFORM rect REPLACE "\\..*$" "")
    list(GET rect 0 x0)
    list(GET rect 1 y0)
    list(GET rect 2 x1)
    list(GET rect 3 y1)
    if(x LESS x0 OR x GREATER x1 OR y LESS y0 OR y GREATER y1)
        message(FATAL_ERROR "the touch at ${x} ${y} misses the ${button} at ${rect}: move it in ${INPUT}")
    endif()
endforeach()

expect_coin_game_then_pause("${all}" "the coin button's tap" "the pause button's tap")
