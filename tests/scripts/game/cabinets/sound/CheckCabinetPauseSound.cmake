# The Frothbar cabinet of the demo's data (ARCADE_CABINET, its home-made set
# and soundgen's tones installed into WORK/Documents/Roms/frothbar), headless
# at 240 x 160 on the simulated clock for 420 frames with the WAV output and
# the scripted pause of INPUT, twice:
# - both runs write the same WAV file, which holds the game time of the
#   frames run (Frothbar keeps the start-up frame rate, so a frame is
#   1/60 s of sound): at least 420 frames' and less than 425 frames';
# - the attract loop sounds before the pause, the cabinet is silent while
#   the pause panel is open (frames 130 to 235) and its loop sounds again
#   after the resume (frames 255 to 280).
#   -DARCADE=... -DPLAYERDATA=... -DTESTDATA=... -DROM_SETS=... -DROLES=<a|b|...>
#   -DROM_SOURCE=<build/roms/frothbar> -DSOUNDS=<the built tones>
#   -DINPUT=<input file> -DRMS=hall_wav_rms -DWORK=<folder>
include(${TESTDATA})
include(${ROM_SETS})
string(REPLACE "|" ";" ROLES "${ROLES}")
file(REMOVE_RECURSE ${WORK})
set(ENV{XDG_DATA_HOME} ${WORK}/home)
set(app ${WORK}/app)
build_demo_data(${app}/Data)
duzad_install_rom_set(frothbar ${ROM_SOURCE} ${WORK} ROLES ${ROLES})
if(NOT IS_DIRECTORY ${SOUNDS})
    message(FATAL_ERROR "no sounds of frothbar in ${SOUNDS}")
endif()
file(COPY ${SOUNDS} DESTINATION ${WORK}/Documents/Roms/frothbar)

set(frames 420)
set(frame_seconds 0.0166667)
foreach(run 1 2)
    file(REMOVE_RECURSE ${WORK}/home)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ARCADE_CABINET=frothbar SDL_AUDIODRIVER=dummy
                            DUZAD_AUDIO_WAV=${WORK}/run${run}.wav
                            ${ARCADE} --headless --app ${app} --size 240x160 --frame-time ${frame_seconds}
                            --frames ${frames} --prefs ${WORK}/prefs${run}.json --input ${INPUT}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
    set(all "${out}${err}")
    file(WRITE ${WORK}/run${run}.log "${all}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "arcade run ${run} exited with ${status}:\n${all}")
    endif()
    string(REGEX MATCHALL "MenuPanel.Open [0-9]+ [0-9]+\n" opens "${all}")
    if(NOT opens STREQUAL "MenuPanel.Open 3 0\n")
        message(FATAL_ERROR "the pause letter did not open the pause panel once in run ${run} (${opens}):\n${all}")
    endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/run1.wav ${WORK}/run2.wav RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    file(SIZE ${WORK}/run1.wav size1)
    file(SIZE ${WORK}/run2.wav size2)
    message(FATAL_ERROR "the two runs wrote different WAV files (${size1} and ${size2} bytes)")
endif()

# seconds(<frames> <variable>): the game time of that many frames, as text.
function(seconds count variable)
    math(EXPR micro "${count} * 16667")
    math(EXPR whole "${micro} / 1000000")
    math(EXPR part "${micro} % 1000000 + 1000000")
    string(SUBSTRING "${part}" 1 6 part)
    set(${variable} "${whole}.${part}" PARENT_SCOPE)
endfunction()

# rms(<arguments> <status variable> <level variable>): hall_wav_rms on the
# first run's WAV.
function(rms)
    list(POP_BACK ARGN level_variable status_variable)
    execute_process(COMMAND ${RMS} ${WORK}/run1.wav ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE db
                    ERROR_VARIABLE rms_err)
    string(STRIP "${db}" db)
    set(${status_variable} ${status} PARENT_SCOPE)
    set(${level_variable} "${db}${rms_err}" PARENT_SCOPE)
endfunction()

# The file's length: all of the frames' game time, and not five frames more.
seconds(${frames} run_time)
math(EXPR longer "${frames} + 5")
seconds(${longer} longer_time)
rms(${run_time} status db)
rms(${longer_time} long_status long_db)
if(NOT status EQUAL 0 OR NOT long_status EQUAL 2)
    message(FATAL_ERROR "the WAV does not hold the game time of ${frames} frames (${run_time} s): ${db} ${long_db}")
endif()

# The level over frames [from, to) of game time.
function(level from to variable)
    math(EXPR count "${to} - ${from}")
    seconds(${count} length)
    seconds(${from} start)
    rms(${length} ${start} status db)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "no level of frames ${from} to ${to}: ${db}")
    endif()
    set(${variable} ${db} PARENT_SCOPE)
endfunction()
level(80 115 before)
level(130 235 paused)
level(255 280 after)
if(before LESS -30 OR after LESS -30)
    message(FATAL_ERROR "the attract loop is not heard before (${before} dBFS) and after (${after} dBFS) the pause")
endif()
if(NOT paused LESS -80)
    message(FATAL_ERROR "the paused cabinet sounds at ${paused} dBFS (before ${before}, after ${after})")
endif()
message(STATUS "before the pause ${before} dBFS, paused ${paused} dBFS, after ${after} dBFS")
file(REMOVE_RECURSE ${WORK})
