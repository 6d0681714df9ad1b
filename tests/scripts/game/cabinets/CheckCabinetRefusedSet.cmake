# A cabinet whose ROM set is damaged, in the running program: the title's
# home-made set is installed into WORK/Documents/Roms/<game id> and then
# damaged role by role as DAMAGES says, and arcade enters the cabinet
# (ARCADE_CABINET) headless at 1024 x 768 on the simulated clock with the
# input of fixture/refused-set-input.txt: the arcade controller's pause
# letter on frame 150, the pause panel's exit touched on frame 200.
# - every damaged role is named in the log with its file, its role and its
#   reason (EXPECT, one regular expression a role), and a role the board
#   takes at another length is named in a warning with both lengths;
# - the board does not start, and the screenshot of frame 120 shows the
#   notice naming the ROM set on the cabinet's screen, upright and whole
#   (cabinet_notice_check against the screen's logged rectangle);
# - the controller's pause letter opens the main pause panel, whose exit
#   leaves the cabinet for the hall level, the cabinet's exit running.
# The whole run ends well inside its time limit: a pipe in place of a ROM
# file is never opened.
#   -DARCADE=... -DPLAYERDATA=... -DTESTDATA=... -DROM_SETS=... -DGAME_ID=...
#   -DROLES=<a|b|...> -DROM_SOURCE=<build/roms/<set>> -DINPUT=<file>
#   -DDAMAGES=<role:kind|...> -DEXPECT=<regex|regex...> -DNOTICE=<line|line|line>
#   -DNOTICE_CHECK=<cabinet_notice_check> -DWORK=<folder>
# A damage kind is missing, empty, folder, pipe, loop (a link to itself, which
# no one can read), short (one byte less than the set's file), long (one byte
# more) or the length given as a number.
include(${TESTDATA})
include(${ROM_SETS})
string(REPLACE "|" ";" ROLES "${ROLES}")
string(REPLACE "|" ";" DAMAGES "${DAMAGES}")
string(REPLACE "|" ";" EXPECT "${EXPECT}")
string(REPLACE "|" ";" NOTICE "${NOTICE}")
file(REMOVE_RECURSE ${WORK})
set(ENV{XDG_DATA_HOME} ${WORK}/home)
# The player already holds the cabinet's entry achievement: its toast would
# cover the top of the screen.
file(WRITE ${WORK}/home/arcade-collection/Documents/gameservice.json
     "{\"players\":{\"G:1000000001\":{\"achievements\":{\"cabinet_${GAME_ID}\":100}}}}")
set(app ${WORK}/app)
build_demo_data(${app}/Data)
duzad_install_rom_set(${GAME_ID} ${ROM_SOURCE} ${WORK} ROLES ${ROLES})

set(rom_folder ${WORK}/Documents/Roms/${GAME_ID})
foreach(damage IN LISTS DAMAGES)
    string(REPLACE ":" ";" damage "${damage}")
    list(GET damage 0 role)
    list(GET damage 1 kind)
    set(file ${rom_folder}/${role}.bin)
    file(SIZE ${file} size)
    file(REMOVE ${file})
    if(kind STREQUAL "missing")
    elseif(kind STREQUAL "empty")
        file(TOUCH ${file})
    elseif(kind STREQUAL "folder")
        file(MAKE_DIRECTORY ${file})
    elseif(kind STREQUAL "pipe")
        execute_process(COMMAND mkfifo ${file} RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "mkfifo ${file} failed")
        endif()
    elseif(kind STREQUAL "loop")
        file(CREATE_LINK ${role}.bin ${file} SYMBOLIC)
    else()
        if(kind STREQUAL "short")
            math(EXPR length "${size} - 1")
        elseif(kind STREQUAL "long")
            math(EXPR length "${size} + 1")
        else()
            set(length ${kind})
        endif()
        # A file of that many zero bytes.
        execute_process(COMMAND head -c ${length} /dev/zero OUTPUT_FILE ${file} RESULT_VARIABLE status)
        file(SIZE ${file} written)
        if(NOT status EQUAL 0 OR NOT written EQUAL length)
            message(FATAL_ERROR "could not write ${length} bytes into ${file} (${written})")
        endif()
    endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E env ARCADE_CABINET=${GAME_ID} SDL_AUDIODRIVER=dummy
                        ${ARCADE} --headless --app ${app} --size 1024x768 --frame-time 0.0166667
                        --frames 300 --prefs ${WORK}/prefs.json --input ${INPUT} --screenshots ${WORK}/shots
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
set(all "${out}${err}")
file(WRITE ${WORK}/run.log "${all}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "arcade exited with ${status}; full output in ${WORK}/run.log")
endif()

foreach(expected IN LISTS EXPECT)
    if(NOT all MATCHES "${expected}")
        message(FATAL_ERROR "no line matching \"${expected}\" in the log; full output in ${WORK}/run.log")
    endif()
endforeach()
if(NOT all MATCHES "${GAME_ID}: board not initialized\n")
    message(FATAL_ERROR "the damaged set of ${GAME_ID} was not refused; full output in ${WORK}/run.log")
endif()
string(JOIN " / " shown ${NOTICE})
if(NOT all MATCHES "${GAME_ID}: the screen shows \"([^\n]*)\"\n" OR NOT CMAKE_MATCH_1 STREQUAL shown)
    message(FATAL_ERROR "the screen of ${GAME_ID} does not show \"${shown}\" (${CMAKE_MATCH_1}); "
                        "full output in ${WORK}/run.log")
endif()

# The notice as the screenshot shows it, inside the screen's rectangle.
if(NOT all MATCHES "${GAME_ID}: screen at ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\n")
    message(FATAL_ERROR "no place of the screen logged; full output in ${WORK}/run.log")
endif()
set(rect ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
screenshot_path(${WORK}/shots 120 shot)
execute_process(COMMAND ${NOTICE_CHECK} ${shot} ${rect} ${NOTICE}
    RESULT_VARIABLE status OUTPUT_VARIABLE check_out ERROR_VARIABLE check_err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the screen in ${shot} does not show the notice \"${shown}\": ${check_out}${check_err}")
endif()

# The controller's pause letter opens the main panel once; its exit leaves
# the cabinet (its exit compares the scores it never loaded) for the hall.
string(REGEX MATCHALL "MenuPanel.Open [0-9]+ [0-9]+" opens "${all}")
if(NOT opens STREQUAL "MenuPanel.Open 3 0")
    message(FATAL_ERROR "the controller's pause did not open the pause panel once (${opens}); "
                        "full output in ${WORK}/run.log")
endif()
string(FIND "${all}" "MenuPanel.Open 3 0" open_at)
string(FIND "${all}" "${GAME_ID}: no high scores were loaded, none saved" exit_at)
string(FIND "${all}" "AppMain: level 0 loaded" hall_at REVERSE)
if(exit_at LESS open_at OR hall_at LESS exit_at)
    message(FATAL_ERROR "the pause panel's exit did not leave the cabinet for the hall; full output in ${WORK}/run.log")
endif()
