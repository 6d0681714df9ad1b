# Writes the mesh fixture and the built-in resources, then checks what
# meshdump and `playerdata list` print for them.
file(MAKE_DIRECTORY ${OUTPUT})
set(fixture ${OUTPUT}/meshes.assets)
execute_process(COMMAND ${MAKE_MESH_FILES} fixture ${fixture} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "make_mesh_files fixture failed: ${status}")
endif()

function(expect_dump file pathID)
    execute_process(COMMAND ${MESHDUMP} ${file} ${pathID} RESULT_VARIABLE status OUTPUT_VARIABLE dump)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "meshdump ${file} ${pathID} failed: ${status}")
    endif()
    foreach(expected ${ARGN})
        string(FIND "${dump}" "${expected}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "missing '${expected}' in:\n${dump}")
        endif()
    endforeach()
endfunction()

set(six_channels "channel mask: 63\n" "  0: mask 63, offset 0, stride 60, align 16\n"
    "  1: mask 0, offset 0, stride 0, align 16\n" "channel offsets: 0 12 24 28 36 44\n" "vertex count: 4\n"
    "data size: 240\n" "index count: 6\n" "sub-meshes: 1\n")
expect_dump(${fixture} 1 "mesh \"Quad\" path ID 1 compression 0\n" ${six_channels}
    "bounds: center (0, 0, 0) extent (1, 1, 0)\n")
# The compressed copy is rebuilt from its packed form with the same layout.
expect_dump(${fixture} 2 "mesh \"Packed Quad\" path ID 2 compression 1\n" ${six_channels})

execute_process(COMMAND ${MESHDUMP} ${fixture} 7 RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(status EQUAL 0)
    message(FATAL_ERROR "meshdump of a missing path ID succeeded")
endif()

# The nine primitives in "duzad default resources".
execute_process(COMMAND ${PLAYERDATA} builtin ${OUTPUT}/Data RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata builtin failed: ${status}")
endif()
set(resources "${OUTPUT}/Data/duzad default resources")
execute_process(COMMAND ${PLAYERDATA} list ${resources} RESULT_VARIABLE status OUTPUT_VARIABLE listing)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata list failed: ${status}")
endif()
foreach(pathID 10200 10202 10203 10204 10205 10206 10207 10208 10209)
    string(REGEX MATCH "\n +${pathID} +43  Mesh " row "${listing}")
    if(row STREQUAL "")
        message(FATAL_ERROR "no Mesh row for ${pathID} in:\n${listing}")
    endif()
endforeach()
expect_dump(${resources} 10202 "mesh \"Cube\" path ID 10202" "channel mask: 43\n" "vertex count: 24\n"
    "index count: 36\n" "bounds: center (0, 0, 0) extent (0.5, 0.5, 0.5)\n")

# The showcase fixture's meshes (tests/data/showcase), built from data/meshes.
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ShowcaseData.cmake)
build_showcase_data(${OUTPUT}/showcase)
expect_dump(${OUTPUT}/showcase/sharedassets0.assets 2 "mesh \"Cabinet\" path ID 2 compression 0\n"
    "channel mask: 43\n" "vertex count: 24\n" "index count: 36\n"
    "bounds: center (0, 0.9, 0) extent (0.4, 0.9, 0.35)\n")
expect_dump(${OUTPUT}/showcase/sharedassets0.assets 3 "mesh \"Screen\" path ID 3 compression 1\n"
    "vertex count: 4\n" "index count: 6\n")
# The demo's skinned bar: a mesh whose skin or bind poses did not fit would
# be read back empty.
execute_process(COMMAND ${PLAYERDATA} demo ${OUTPUT}/demo RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata demo failed: ${status}")
endif()
expect_dump(${OUTPUT}/demo/sharedassets0.assets 33 "mesh \"Bending Bar\" path ID 33 compression 0\n"
    "vertex count: 6\n" "index count: 12\n")
