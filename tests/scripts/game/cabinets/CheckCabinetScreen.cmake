# The fake cabinet's pictures on its screen in the program's own
# screenshots: arcade (headless, or in a window under XVFB_RUN) runs 121
# frames at 1024 x 768 with a simulated clock, entering the fake level; the
# cabinet logs its first emulated frame k, its screen's rectangle and its
# controls' rectangles. On the end-of-frame schedule the screenshot of frame
# 120 shows the upload made at the end of frame 119, after 120 - k emulated
# frames: gfx_screen_compare finds that picture inside the rectangle, the
# controls masked out, and fails on the pictures one frame earlier and
# later.
include(${TESTDATA})
include(${ROM_SETS})
include(${CMAKE_CURRENT_LIST_DIR}/CabinetScreenLines.cmake)
file(REMOVE_RECURSE ${WORK})
set(app ${WORK}/app)
build_arcade_data(${FIXTURE}/fake-app.txt ${app}/Data)
string(REPEAT "0123456789abcdef" 16 program)
file(WRITE ${WORK}/rom-set/program.bin "${program}")
duzad_install_rom_set(fake ${WORK}/rom-set ${WORK} ROLES program)

set(run ${ARCADE} --app ${app} --size 1024x768 --frame-time 0.0166667 --frames 121 --screenshots ${WORK}/shots
        --prefs ${WORK}/prefs.json)
if(XVFB_RUN)
    set(run ${XVFB_RUN} -a ${run})
    set(name fake-screen-window)
else()
    list(APPEND run --headless)
    set(name fake-screen)
endif()
run_test_program(arcade COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${FAKE_LIBRARY_DIR} ARCADE_CABINET=fake
                                ${run})
set(all "${out}${err}")
cabinet_first_frame("${all}" fake first)
cabinet_screen_rectangle("${all}" fake screen)
cabinet_control_masks("${all}" fake masks names)
# The landscape layout's two buttons and the joystick under the controller.
foreach(control PauseButton CoinButton Stick)
    list(FIND names ${control} at)
    if(at EQUAL -1)
        message(FATAL_ERROR "no control line for ${control}:\n${all}")
    endif()
endforeach()
set(shot ${WORK}/shots/frame-000120.png)
if(NOT EXISTS ${shot})
    message(FATAL_ERROR "no screenshot of frame 120:\n${all}")
endif()

math(EXPR frames "120 - ${first}")
math(EXPR earlier "${frames} - 1")
math(EXPR later "${frames} + 1")
# The fake's remap: its 64 x 48 picture in a 512 x 512 texture.
set(remap --texture 512 512 --scale 0.1240234375 0.0927734375)
foreach(n ${frames} ${earlier} ${later})
    execute_process(COMMAND ${PICTURE} ${n} ${WORK}/picture-${n}.png RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "fake_cabinet_picture ${n} failed: ${error}")
    endif()
    if(n EQUAL frames)
        set(match TRUE)
    else()
        set(match FALSE)
    endif()
    cabinet_compare_screen(SHOT ${shot} SCREEN ${screen} REMAP ${remap} MASKS ${masks} NAME ${name}-${n}
                           MATCH ${match} WHAT "emulated frame ${n} (first in frame ${first})"
                           PICTURES ${WORK}/picture-${n}.png)
endforeach()
