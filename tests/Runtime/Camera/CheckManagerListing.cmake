# Builds the level-manager fixture with `playerdata build` and checks that
# `playerdata list` shows the scene manager (29) and the lightmap settings
# (157), and the render settings (104), a level-of-detail group (205) and a
# light (108).
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})
execute_process(COMMAND ${PLAYERDATA} build ${DESCRIPTION} ${OUTPUT} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata build failed: ${status}\n${errors}")
endif()
execute_process(COMMAND ${PLAYERDATA} list ${OUTPUT}/level.assets RESULT_VARIABLE status OUTPUT_VARIABLE listing)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata list failed: ${status}")
endif()
foreach(row "\n +1 +29  Scene " "\n +2 +157  LightmapSettings " "\n +5 +205  LODGroup " "\n +6 +104  RenderSettings "
        "\n +7 +108  Light ")
    string(REGEX MATCH "${row}" found "${listing}")
    if(found STREQUAL "")
        message(FATAL_ERROR "no row matching '${row}' in:\n${listing}")
    endif()
endforeach()
