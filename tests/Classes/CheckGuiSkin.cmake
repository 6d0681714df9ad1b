# Runs arcade headless for 60 frames on the level of tests/data/gui-skin-scene.txt
# (script in Assets/GuiSkinProbe.cs) over a Data folder whose built-in
# resources `playerdata builtin` wrote: the probe's OnGUI finds the default
# skin "GameSkin/GameSkin.guiskin" and draws its box style over
# (20, 20, 200, 100). The 60th frame shows the box image's fill blended over
# the camera's clear colour inside the box and the clear colour outside; the
# built-in file lists the skin as a script object.
#   -DARCADE=... -DPLAYERDATA=... -DPIXEL=<gfx_png_pixel> -DENGINE_DLL=...
#   -DSCRIPTS_DLL=... -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

execute_process(COMMAND ${PLAYERDATA} list "${data}/duzad default resources"
    RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE error)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata list failed:\n${listing}${error}")
endif()
if(NOT listing MATCHES "\n +11000 +114 +MonoBehaviour ")
    message(FATAL_ERROR "the built-in resources list no MonoBehaviour at path ID 11000:\n${listing}")
endif()

run_test_program(arcade WORKING_DIRECTORY ${WORK}
    COMMAND ${ARCADE} --headless --data ${data} --frames 60 --size 320x240 --screenshots ${WORK}/shots
            --prefs ${WORK}/prefs.json)
set(all "${out}${err}")
string(REGEX MATCHALL "gui-probe skin [^\n]*" lines "${out}")
if(NOT lines STREQUAL "gui-probe skin GameSkin/GameSkin.guiskin box")
    message(FATAL_ERROR "the probe wrote \"${lines}\", not \"gui-probe skin GameSkin/GameSkin.guiskin box\" once:\n${all}")
endif()
string(FIND "${out}" "gui-probe button style button" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the skin's button style is not named \"button\":\n${all}")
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

# The clear colour (0.1, 0.6, 0.2) in bytes, as the frame's 5-6-5 colour
# channels hold it; inside the box the image's fill (50, 50, 50) at alpha
# 200 blended over the clear colour the frame shows, kept at the same depth.
set(clear 26 153 51)
pixel(300 220 outside)
pixel(120 70 inside)
expect_colour("the corner (300, 220)" "${outside}" "${clear}" 3)
blend_at_565(50 200 "${outside}" blended)
expect_colour("the box's centre (120, 70)" "${inside}" "${blended}" 3)
