# Runs arcade headless for 60 frames on a Data folder built from
# tests/data/primitive-scene.txt (script in Assets/PrimitiveProbe.cs): the
# probe's Start makes a cube through GameObject.CreatePrimitive, which the
# program's host gives the built-in cube mesh and the white default
# material. The 60th frame shows the lit cube at its centre and the camera's
# clear colour in a corner; no call was left unimplemented.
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
string(REGEX MATCHALL "primitive-probe made [^\n]*" lines "${out}")
if(NOT lines STREQUAL "primitive-probe made Cube")
    message(FATAL_ERROR "the probe wrote \"${lines}\", not \"primitive-probe made Cube\" once:\n${all}")
endif()
if(all MATCHES "not implemented")
    message(FATAL_ERROR "a call was not implemented:\n${all}")
endif()

corner_and_centre(${WORK}/shots/frame-000060.png clear lit)
# The clear colour (0.1, 0.6, 0.2) in bytes.
set(expected_clear 26 153 51)
expect_colour("the corner" "${clear}" "${expected_clear}" 2)
# The white material under a white light: grey, far from the clear colour.
list(GET lit 0 r)
list(GET lit 1 g)
list(GET lit 2 b)
abs_difference(${r} ${g} rg)
abs_difference(${g} ${b} gb)
abs_difference(${r} ${b} rb)
if(rg GREATER 8 OR gb GREATER 8 OR rb GREATER 8)
    message(FATAL_ERROR "the centre is (${lit}), not the grey of the lit white cube")
endif()
set(far FALSE)
foreach(i RANGE 2)
    list(GET lit ${i} c)
    list(GET expected_clear ${i} e)
    abs_difference(${c} ${e} d)
    if(d GREATER_EQUAL 40)
        set(far TRUE)
    endif()
endforeach()
if(NOT far)
    message(FATAL_ERROR "the centre (${lit}) is the clear colour (${expected_clear}): no cube drawn")
endif()
