# The demo hall with its visibility data and without them (playerdata demo
# --no-visibility): arcade, headless, for 60 frames at 160 x 120 on each;
# the two 60th frames match within 2 per colour channel on flat regions,
# since what the data cull lies behind the hall's front wall. Both run on the
# simulated clock, so the hall's sway and its signs stand where they stood in
# the other run.
file(REMOVE_RECURSE ${WORK})
# The game keeps its game-service store under the persistent data folder:
# each run gets one of its own, so no earlier run's achievements count.
set(ENV{XDG_DATA_HOME} ${WORK}/home)
foreach(variant with without)
    set(flag)
    if(variant STREQUAL "without")
        set(flag --no-visibility)
    endif()
    execute_process(COMMAND ${PLAYERDATA} demo ${WORK}/${variant}/demo/Data ${flag}
        RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "playerdata demo ${flag} failed:\n${err}")
    endif()
    file(MAKE_DIRECTORY ${WORK}/${variant}/frames)
    execute_process(COMMAND ${ARCADE} --headless --frames 60 --frame-time 0.0166667 --size 160x120 --app ${WORK}/${variant}/demo
                            --screenshots ${WORK}/${variant}/frames --prefs ${WORK}/${variant}/prefs.json
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "arcade on the demo ${variant} visibility data exited with ${status}:\n${out}${err}")
    endif()
    if(NOT EXISTS ${WORK}/${variant}/frames/frame-000060.png)
        message(FATAL_ERROR "arcade on the demo ${variant} visibility data wrote no frame-000060.png")
    endif()
endforeach()

file(SIZE ${WORK}/with/demo/Data/mainData with_size)
file(SIZE ${WORK}/without/demo/Data/mainData without_size)
if(NOT with_size GREATER without_size)
    message(FATAL_ERROR "the demo's mainData with visibility data (${with_size} bytes) is no larger than "
                        "without (${without_size} bytes)")
endif()

execute_process(COMMAND ${COMPARE} ${WORK}/with/frames/frame-000060.png ${WORK}/without/frames/frame-000060.png 2
                        ${OUTPUT}/demo-visibility-frame-000060
    RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "frame 60 with the visibility data differs from frame 60 without:\n${err}")
endif()
file(REMOVE_RECURSE ${WORK})
