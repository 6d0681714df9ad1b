# The program check of duzad_add_cabinet_program_test (CabinetTitleTests.cmake):
# the cabinet in the running program, over the demo's data (playerdata demo
# into WORK/app/Data) with the title's home-made set and its sounds
# installed into WORK/Documents/Roms/GAME_ID.
#
# 1. arcade enters the cabinet (ARCADE_CABINET), headless at 1024 x 768 for
#    FRAMES frames on the real clock (the WAV output paces it), with
#    screenshots, the WAV output and the scripted INPUT.
#    - Screen: in frame-000120.png, inside the logged screen rectangle with
#      the logged controls masked out, gfx_screen_compare finds titlerun's
#      picture after n emulated frames, n = (120 - k) x EMULATED_PER_FRAME
#      + EXTRA_FRAMES for the first emulated frame k (the end-of-frame schedule shows in
#      frame 120 what frames k to 119 uploaded), through REMAP, the PICTURES
#      composed in order; the pictures a displayed frame earlier and later
#      (n - EMULATED_PER_FRAME and n + EMULATED_PER_FRAME frames) do not
#      match.
#    - Sound: the WAV holds soundgen's tone of TONE_ID (cabinet_wav_tone).
#    - Score: the achievement stand-in logs the game over once with SCORE,
#      and the preferences then hold ROW_SCORE (SCORE unless the title's rows
#      carry none) in row 0 of the record "<player key>GAME_ID_highscores",
#      and ROW_NAME as row 0's name when it is given.
# 2. A second run over the same preferences (120 frames, no input) logs the
#    high-score no-change line when it leaves, and the record stays as it
#    was.
# Lists (TITLERUN_ARGS, REMAP, PICTURES, ROLES) come joined by "|".
cmake_policy(VERSION 3.20)
foreach(list_name TITLERUN_ARGS REMAP PICTURES ROLES)
    string(REPLACE "|" ";" ${list_name} "${${list_name}}")
endforeach()
include(${TESTDATA})
include(${ROM_SETS})
include(${SCREEN_LINES})
file(REMOVE_RECURSE ${WORK})
# The game keeps its game-service store under the persistent data folder:
# each run gets one of its own, so no earlier run's achievements count. The
# player already holds the cabinet's entry achievement there: its toast would
# cover the top of the screen compared below (the hall's tour checks it).
set(ENV{XDG_DATA_HOME} ${WORK}/home)
file(WRITE ${WORK}/home/arcade-collection/Documents/gameservice.json
     "{\"players\":{\"G:1000000001\":{\"achievements\":{\"cabinet_${GAME_ID}\":100}}}}")
set(app ${WORK}/app)
build_demo_data(${app}/Data)
duzad_install_rom_set(${GAME_ID} ${ROM_SOURCE} ${WORK} ROLES ${ROLES})
set(roms ${WORK}/Documents/Roms/${GAME_ID})
if(NOT IS_DIRECTORY ${SOUNDS})
    message(FATAL_ERROR "no sounds of ${GAME_ID} in ${SOUNDS}")
endif()
file(COPY ${SOUNDS} DESTINATION ${roms})

set(prefs ${WORK}/prefs.json)
run_test_program(arcade COMMAND ${CMAKE_COMMAND} -E env ARCADE_CABINET=${GAME_ID} SDL_AUDIODRIVER=dummy
                                DUZAD_AUDIO_WAV=${WORK}/out.wav
                                ${ARCADE} --headless --app ${app} --size 1024x768 --frames ${FRAMES} --prefs ${prefs}
                                --screenshots ${WORK}/shots --input ${INPUT})
set(all "${out}${err}")
file(WRITE ${WORK}/run.log "${all}")

# The screen.
cabinet_first_frame("${all}" ${GAME_ID} first)
cabinet_screen_rectangle("${all}" ${GAME_ID} screen)
cabinet_control_masks("${all}" ${GAME_ID} masks names)
set(shot ${WORK}/shots/frame-000120.png)
if(NOT EXISTS ${shot})
    message(FATAL_ERROR "no screenshot of frame 120:\n${all}")
endif()
math(EXPR frames "(120 - ${first}) * ${EMULATED_PER_FRAME} + ${EXTRA_FRAMES}")
math(EXPR earlier "${frames} - ${EMULATED_PER_FRAME}")
math(EXPR later "${frames} + ${EMULATED_PER_FRAME}")
foreach(n ${frames} ${earlier} ${later})
    set(out_png ${WORK}/titlerun-${n}.png)
    run_test_program(titlerun COMMAND ${TITLERUN} ${TITLE} --roms ${roms} ${TITLERUN_ARGS} --skip-startup --frames ${n}
                     --png ${out_png})
    set(pictures "")
    foreach(index IN LISTS PICTURES)
        if("${index}" STREQUAL "-")
            list(APPEND pictures ${out_png})
        else()
            list(APPEND pictures ${WORK}/titlerun-${n}-${index}.png)
        endif()
    endforeach()
    if(n EQUAL frames)
        set(match TRUE)
    else()
        set(match FALSE)
    endif()
    cabinet_compare_screen(SHOT ${shot} SCREEN ${screen} REMAP ${REMAP} MASKS ${masks} NAME ${GAME_ID}-program-${n}
                           MATCH ${match} WHAT "titlerun's picture after ${n} frames (first in frame ${first})"
                           PICTURES ${pictures})
endforeach()

# The sound.
execute_process(COMMAND ${TONE} ${WORK}/out.wav ${TONE_ID} RESULT_VARIABLE status OUTPUT_VARIABLE tone_out
                ERROR_VARIABLE tone_err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${GAME_ID}: the tone of sound ${TONE_ID} is not in the WAV: ${tone_out}${tone_err}")
endif()

# The score.
string(REGEX MATCHALL "AchievementManager.ReportGameOver [0-9]+ ${GAME_ID}\n" overs "${all}")
list(LENGTH overs count)
if(NOT count EQUAL 1 OR NOT overs MATCHES "ReportGameOver ${SCORE} ${GAME_ID}")
    message(FATAL_ERROR "${GAME_ID}: the game over is not logged once with ${SCORE}: ${overs}\n${all}")
endif()

# The record "<player key><gameId>_highscores" of the preferences file and
# its row 0's score.
function(read_record variable score_variable)
    file(READ ${prefs} text)
    string(JSON count LENGTH "${text}" values)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON key MEMBER "${text}" values ${i})
        if(key MATCHES "${GAME_ID}_highscores$")
            string(JSON record GET "${text}" values "${key}" value)
            string(JSON score GET "${record}" 1)
            string(JSON name GET "${record}" 0)
            set(${variable} "${record}" PARENT_SCOPE)
            set(${score_variable} "${score}" PARENT_SCOPE)
            set(row_name "${name}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "${GAME_ID}: no high-score record in ${prefs}:\n${text}")
endfunction()
read_record(record score)
if(NOT score EQUAL ROW_SCORE)
    message(FATAL_ERROR "${GAME_ID}: row 0 of the stored record holds ${score}, not ${ROW_SCORE}: ${record}")
endif()
if(NOT "${ROW_NAME}" STREQUAL "" AND NOT row_name STREQUAL ROW_NAME)
    message(FATAL_ERROR "${GAME_ID}: row 0 of the stored record is named \"${row_name}\", not \"${ROW_NAME}\": ${record}")
endif()

# The second, short run leaves the record as it was.
run_test_program(arcade COMMAND ${CMAKE_COMMAND} -E env ARCADE_CABINET=${GAME_ID} SDL_AUDIODRIVER=dummy
                                ${ARCADE} --headless --app ${app} --size 1024x768 --frames 120 --prefs ${prefs})
set(again "${out}${err}")
if(NOT again MATCHES "${GAME_ID}: high scores unchanged\n")
    message(FATAL_ERROR "${GAME_ID}: the second run did not leave the scores unchanged:\n${again}")
endif()
read_record(record_again score_again)
if(NOT record_again STREQUAL record)
    message(FATAL_ERROR "${GAME_ID}: the second run changed the record:\n${record}\n${record_again}")
endif()
message(STATUS "${GAME_ID}: first frame ${first}, screen ${screen}, ${tone_out}, score ${score} kept")
