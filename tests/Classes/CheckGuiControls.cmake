# Runs arcade headless for 60 frames on the level of
# tests/data/gui-controls-scene.txt (script in Assets/GuiControlsProbe.cs)
# with the input of tests/data/gui-controls.txt: a tap on the button, a tap
# on the text field and "abc" typed into the on-screen keyboard. The probe
# logs one press after frame 3 and the field's new text after frame 15, and
# the 60th frame shows the default skin's button image inside the button
# where the camera's clear colour would be without it.
#   -DARCADE=... -DPLAYERDATA=... -DPIXEL=<gfx_png_pixel> -DENGINE_DLL=...
#   -DSCRIPTS_DLL=... -DSCENE=<description> -DINPUT=<file> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade WORKING_DIRECTORY ${WORK}
    COMMAND ${ARCADE} --headless --data ${data} --input ${INPUT} --frames 60 --size 320x240
            --screenshots ${WORK}/shots --prefs ${WORK}/prefs.json)
set(all "${out}${err}")
string(REGEX MATCHALL "gui-probe button pressed" presses "${out}")
list(LENGTH presses count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "the button was pressed ${count} times, not once:\n${all}")
endif()
string(FIND "${out}" "gui-probe field 'abc'" typed)
if(typed EQUAL -1)
    message(FATAL_ERROR "the field never showed 'abc':\n${all}")
endif()
string(REGEX MATCHALL "gui-probe field '[^']*'" changes "${out}")
if(NOT changes STREQUAL "gui-probe field 'abc'")
    message(FATAL_ERROR "the field changed as \"${changes}\", not once to 'abc':\n${all}")
endif()
foreach(text "not implemented" "Exception")
    string(FIND "${all}" "${text}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the run logged '${text}':\n${all}")
    endif()
endforeach()

# The red, green and blue of one pixel of the 60th frame, from the top left.
function(pixel x y variable)
    frame_pixel(${WORK}/shots/frame-000060.png ${x} ${y} text)
    list(SUBLIST text 2 3 rgb)
    set(${variable} ${rgb} PARENT_SCOPE)
endfunction()

# The clear colour (0.1, 0.6, 0.2) outside the controls; inside the button,
# beside its label "Go" (which covers the centre), the normal button image's
# fill (96, 96, 96) at alpha 230 blended over it, at the frame's 5-6-5 depth.
set(clear 26 153 51)
pixel(300 220 outside)
pixel(110 50 button)
expect_colour("the corner (300, 220)" "${outside}" "${clear}" 3)
blend_at_565(96 230 "${outside}" blended)
expect_colour("the button at (110, 50)" "${button}" "${blended}" 3)
