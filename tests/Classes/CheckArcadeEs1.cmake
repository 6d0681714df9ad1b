# arcade --es1: the player on an OpenGL ES 1.1 context, headless, for 60
# frames on the showcase fixture's data (tests/data/showcase) at 160 x 120:
# it creates the ES 1.1 device, exits 0 and writes frame-000060.png, which
# matches its golden within 2 per colour channel on flat regions. The same run without --es1 still creates the
# OpenGL ES 2.0 device.
include(${CMAKE_CURRENT_LIST_DIR}/ShowcaseData.cmake)
file(REMOVE_RECURSE ${WORK})
build_showcase_data(${WORK}/showcase/Data)

foreach(api es1 es2)
    set(flag)
    if(api STREQUAL "es1")
        set(flag --es1)
    endif()
    file(MAKE_DIRECTORY ${WORK}/${api})
    execute_process(COMMAND ${ARCADE} --headless ${flag} --frames 60 --size 160x120 --app ${WORK}/showcase
                            --screenshots ${WORK}/${api} --prefs ${WORK}/${api}-prefs.json
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "arcade ${flag} exited with ${status}:\n${out}${err}")
    endif()
    if(api STREQUAL "es1")
        if(NOT out MATCHES "Creating OpenGLES1\\.x graphics device\n" OR out MATCHES "Creating OpenGLES2\\.0")
            message(FATAL_ERROR "arcade --es1 made no OpenGL ES 1.1 device:\n${out}")
        endif()
    elseif(NOT out MATCHES "Creating OpenGLES2\\.0 graphics device\n" OR out MATCHES "Creating OpenGLES1\\.x")
        message(FATAL_ERROR "arcade without --es1 made no OpenGL ES 2.0 device:\n${out}")
    endif()
endforeach()

if(NOT EXISTS ${WORK}/es1/frame-000060.png)
    message(FATAL_ERROR "arcade --es1 --frames 60 wrote no frame-000060.png")
endif()
execute_process(COMMAND ${COMPARE} ${WORK}/es1/frame-000060.png ${GOLDEN} 2 ${OUTPUT}/arcade-es1-frame-000060
    RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ES 1.1 frame 60 does not match ${GOLDEN}:\n${err}")
endif()
