# Runs arcade headless on the clipping camera's level (tests/data/second-
# clip-plane-scene.txt) at 64 x 64 with screenshots and checks:
# - with the oblique projection, a point on the clip plane in view has the
#   normalised depth -1 (within 1e-4), a point one unit below it a depth
#   inside (-1, 1);
# - in the picture (the 60th frame, the first written), the cube between the camera and the plane is cut away
#   (its centre shows the clear colour) and the cube below the plane drawn.
#   -DARCADE=... -DPLAYERDATA=... -DPIXEL=<gfx_png_pixel> -DENGINE_DLL=...
#   -DSCRIPTS_DLL=... -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})
run_test_program(arcade WORKING_DIRECTORY ${WORK}
    COMMAND ${ARCADE} --headless --data ${data} --size 64x64 --frames 60 --frame-time 0.0166667
            --screenshots ${WORK}/shots --prefs ${WORK}/prefs.json)
set(all "${out}${err}")

if(NOT all MATCHES "sl-clip plane True [^ ]+ below True [^\n]+\n")
    string(REGEX MATCH "sl-clip plane [^\n]*" line "${all}")
    message(FATAL_ERROR "the depths are wrong: '${line}'\n${all}")
endif()
if(NOT all MATCHES "sl-clip pixels cut ([0-9]+),([0-9]+) kept ([0-9]+),([0-9]+)\n")
    message(FATAL_ERROR "the probe gave no pixels of the cubes:\n${all}")
endif()
set(cut_x ${CMAKE_MATCH_1})
set(cut_y ${CMAKE_MATCH_2})
set(kept_x ${CMAKE_MATCH_3})
set(kept_y ${CMAKE_MATCH_4})

set(shot ${WORK}/shots/frame-000060.png)
# The clear colour (0.1, 0.6, 0.2) in bytes.
set(clear 26 153 51)
frame_pixel(${shot} 0 0 corner)
list(SUBLIST corner 2 3 corner_rgb)
expect_colour("the corner" "${corner_rgb}" "${clear}" 2)
frame_pixel(${shot} ${cut_x} ${cut_y} at_cut)
list(SUBLIST at_cut 2 3 cut_rgb)
expect_colour("the cube above the plane (${cut_x}, ${cut_y})" "${cut_rgb}" "${clear}" 2)
frame_pixel(${shot} ${kept_x} ${kept_y} at_kept)
list(SUBLIST at_kept 2 3 kept_rgb)
set(far FALSE)
foreach(i RANGE 2)
    list(GET kept_rgb ${i} c)
    list(GET clear ${i} e)
    abs_difference(${c} ${e} d)
    if(d GREATER_EQUAL 40)
        set(far TRUE)
    endif()
endforeach()
if(NOT far)
    message(FATAL_ERROR "the cube below the plane (${kept_x}, ${kept_y}) is not drawn: (${kept_rgb})")
endif()
