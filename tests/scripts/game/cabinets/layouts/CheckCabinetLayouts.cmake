# A cabinet in one of its screen modes, in the running program: arcade
# enters the cabinet of the demo's data (ARCADE_CABINET, its home-made set
# installed into WORK/Documents/Roms/GAME_ID) headless at SIZE on the
# simulated clock, the stored screen mode MODE (for the steering titles the
# wheel or lever layout) in its preferences, with the scripted touches and
# turns of INPUT. With ROTATION on, the run takes a copy of the demo's data
# DATA whose player settings leave the rotation to the platform.
# - The UI screen manager finds its controls prefab (no "controls prefab"
#   error) and moves its pause and coin buttons into the layout, and each of
#   CONTROLS is logged as shown: the rotate button comes only with an
#   alternate layout, so its logged place shows the layout counted as one.
# - The coin touch lies on the moved coin button and ends the pending
#   instructions: the controls are shown SHOWN times in all (at start-up,
#   on the coin, when a later touch brings faded controls back and when
#   the interface turns; without the coin the touch would not show them
#   again).
# - The input's turns of the device reach the shell, which answers TURNS:
#   the demo's player settings keep the interface in landscape; the copy's
#   interface turns with the device unless the rotate button has locked it.
# - The screenshots of FRAMES match their goldens GOLDEN/<STEM>-<frame>.png.
#   -DARCADE=... -DPLAYERDATA=... -DTESTDATA=... -DROM_SETS=... -DCOMPARE=...
#   -DGOLDEN=... -DGAME_ID=... -DMODE=... -DCONTROLS=<a|b...> -DSIZE=<w>x<h>
#   -DSTEM=... -DROTATION=ON|OFF -DDATA=...
#   -DROLES=<a|b|...> -DROM_SOURCE=... -DINPUT=... -DFRAMES=<f|f...>
#   -DSHOWN=<n> -DTURNS=<answer|answer...> -DWORK=...
include(${TESTDATA})
include(${ROM_SETS})
string(REPLACE "|" ";" ROLES "${ROLES}")
string(REPLACE "|" ";" FRAMES "${FRAMES}")
string(REPLACE "|" ";" TURNS "${TURNS}")
string(REPLACE "|" ";" CONTROLS "${CONTROLS}")
file(REMOVE_RECURSE ${WORK})
set(ENV{XDG_DATA_HOME} ${WORK}/home)
# The player already holds the cabinet's entry achievement: its toast would
# cover the top of the screenshots.
file(WRITE ${WORK}/home/arcade-collection/Documents/gameservice.json
     "{\"players\":{\"G:1000000001\":{\"achievements\":{\"cabinet_${GAME_ID}\":100}}}}")
set(app ${WORK}/app)
set(description "")
if(DEFINED ROTATION AND ROTATION)
    # A copy of the demo's data whose player settings leave the rotation to
    # the platform, so the interface follows the device's turns.
    file(COPY ${DATA} DESTINATION ${WORK}/src)
    set(demo ${WORK}/src/data/hall/demo.txt)
    file(READ ${demo} text)
    string(REPLACE "object 1 PlayerSettings\n    defaultScreenOrientation 3\n"
                   "object 1 PlayerSettings\n    defaultScreenOrientation 4\n" turned "${text}")
    if(turned STREQUAL text)
        message(FATAL_ERROR "the demo's player settings do not start with defaultScreenOrientation 3")
    endif()
    file(WRITE ${demo} "${turned}")
    # The upright menu shows the instructions page without the confirm
    # button that closes it, so the copy's cabinet has no instruction pages:
    # its first coin goes in at once.
    set(cabinet ${WORK}/src/data/cabinets/${GAME_ID}.txt)
    file(READ ${cabinet} text)
    string(REGEX REPLACE "\n    instructionPages [^\n]*" "" plain "${text}")
    if(plain STREQUAL text)
        message(FATAL_ERROR "${cabinet} has no instructionPages line")
    endif()
    file(WRITE ${cabinet} "${plain}")
    set(description --description ${demo})
endif()
build_demo_data(${app}/Data ${description})
duzad_install_rom_set(${GAME_ID} ${ROM_SOURCE} ${WORK} ROLES ${ROLES})
file(WRITE ${WORK}/prefs.json
     "{ \"format\": 1, \"values\": { \"${GAME_ID}_screenmode\": { \"type\": \"int\", \"value\": ${MODE} } } }\n")

run_test_program(arcade COMMAND ${CMAKE_COMMAND} -E env ARCADE_CABINET=${GAME_ID} SDL_AUDIODRIVER=dummy
                                ${ARCADE} --headless --app ${app} --size ${SIZE} --frame-time 0.0166667
                                --frames 720 --prefs ${WORK}/prefs.json --screenshots ${WORK}/shots --input ${INPUT})
set(all "${out}${err}")
file(WRITE ${WORK}/run.log "${all}")

if(all MATCHES "controls prefab|the controls have no")
    message(FATAL_ERROR "the UI screen manager's controls prefab is missing or incomplete:\n${all}")
endif()
if(all MATCHES "${GAME_ID}: no layout for screen mode")
    message(FATAL_ERROR "screen mode ${MODE} has no layout for the orientation:\n${all}")
endif()
foreach(control PauseButton CoinButton ${CONTROLS})
    if(NOT all MATCHES "${GAME_ID}: control ${control} at ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\n")
        message(FATAL_ERROR "no place of the ${control} logged in screen mode ${MODE}:\n${all}")
    endif()
    set(rect_${control} ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
endforeach()

# The input's coin touch, scaled from its view to SIZE, inside the coin
# button's logged place (screenshot pixels, origin top left).
file(READ ${INPUT} script)
string(REGEX MATCH "\nsize ([0-9]+) ([0-9]+)" view "${script}")
set(view_w ${CMAKE_MATCH_1})
set(view_h ${CMAKE_MATCH_2})
string(REGEX MATCH "\n[0-9]+ touch begin 1 ([0-9]+) ([0-9]+)" touch "${script}")
string(REPLACE "x" ";" size "${SIZE}")
list(GET size 0 width)
list(GET size 1 height)
math(EXPR x "${CMAKE_MATCH_1} * ${width} / ${view_w}")
math(EXPR y "${CMAKE_MATCH_2} * ${height} / ${view_h}")
list(TRANSFORM rect_CoinButton REPLACE "\\..*$" "")
list(GET rect_CoinButton 0 x0)
list(GET rect_CoinButton 1 y0)
list(GET rect_CoinButton 2 x1)
list(GET rect_CoinButton 3 y1)
if(x LESS x0 OR x GREATER x1 OR y LESS y0 OR y GREATER y1)
    message(FATAL_ERROR "the coin touch at ${x} ${y} misses the coin button at ${rect_CoinButton}: move it in ${INPUT}")
endif()
# The controls' places are logged each time they are shown.
string(REGEX MATCHALL "${GAME_ID}: control CoinButton at" shown "${all}")
list(LENGTH shown count)
if(NOT count EQUAL SHOWN)
    message(FATAL_ERROR "the controls were shown ${count} times, not ${SHOWN}:\n${all}")
endif()
string(REGEX MATCHALL "-> scripted orientation [0-9][^\n]*" turned "${all}")
string(REPLACE "-> scripted orientation " "" turned "${turned}")
if(NOT "${turned}" STREQUAL "${TURNS}")
    message(FATAL_ERROR "the shell answered the device's turns with ${turned}, not ${TURNS}:\n${all}")
endif()
foreach(frame IN LISTS FRAMES)
    screenshot_path(${WORK}/shots ${frame} shot)
    if(NOT EXISTS ${shot})
        message(FATAL_ERROR "no screenshot of frame ${frame}:\n${all}")
    endif()
    execute_process(COMMAND ${COMPARE} ${shot} ${GOLDEN}/${STEM}-${frame}.png 2 ${WORK}/diff-${frame}
                    RESULT_VARIABLE status ERROR_VARIABLE cmp_err OUTPUT_VARIABLE cmp_out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "frame ${frame} does not match the golden ${STEM}-${frame}.png:\n${cmp_out}${cmp_err}")
    endif()
endforeach()
