# Runs arcade headless for 60 frames on a Data folder built from
# tests/data/mesh-scene.txt (script in Assets/MeshProbe.cs): the probe's
# Start builds a quad Mesh from code, gives it to a new game object's
# MeshFilter with a MeshRenderer whose material is a copy of the default one
# on "Diffuse" coloured red, and places it in front of the main camera. The
# 60th frame shows red at its centre and the camera's clear colour in a
# corner; no call was left unimplemented.
#   -DARCADE=... -DPLAYERDATA=... -DPIXEL=<gfx_png_pixel> -DENGINE_DLL=...
#   -DSCRIPTS_DLL=... -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade WORKING_DIRECTORY ${WORK}
    COMMAND ${ARCADE} --headless --data ${data} --frames 60 --size 320x240 --screenshots ${WORK}/shots
            --prefs ${WORK}/prefs.json)
set(all "${out}${err}")
string(REGEX MATCHALL "mesh-probe built [^\n]*" lines "${out}")
set(expected "mesh-probe built 4 vertices 2 triangles normal -1 colour 1")
if(NOT lines STREQUAL expected)
    message(FATAL_ERROR "the probe wrote \"${lines}\", not \"${expected}\" once:\n${all}")
endif()
if(all MATCHES "not implemented")
    message(FATAL_ERROR "a call was not implemented:\n${all}")
endif()

corner_and_centre(${WORK}/shots/frame-000060.png clear lit)
# The clear colour (0.1, 0.6, 0.2) in bytes.
set(expected_clear 26 153 51)
expect_colour("the corner" "${clear}" "${expected_clear}" 2)
# The red quad under a white light: red well above green and blue.
list(GET lit 0 r)
list(GET lit 1 g)
list(GET lit 2 b)
math(EXPR rg "${r} - ${g}")
math(EXPR rb "${r} - ${b}")
if(rg LESS 100 OR rb LESS 100)
    message(FATAL_ERROR "the centre is (${lit}), not the red of the quad")
endif()
