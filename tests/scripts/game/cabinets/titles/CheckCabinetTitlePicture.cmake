# The picture check of duzad_add_cabinet_picture_test (CabinetTitleTests.cmake):
# the title's picture level (FIXTURE, built by playerdata into WORK/app/Data)
# runs in cabinet_screen_dump (DUMP) over the title's home-made set installed
# into WORK/Documents/Roms/GAME_ID, without input, until each texture of
# TEXTURES has received FRAMES uploads; every texture's CORNER must equal,
# byte for byte, the same corner of titlerun's picture after TITLERUN_FRAMES
# frames over the same set.
#   TEXTURES: <property>=<index> (titlerun's OUT-<index>.png) or
#             <property>= (its single OUT.png)
#   The lists (TEXTURES, CORNER, ROLES, TITLERUN_ARGS) come joined by "|".
foreach(list_name TEXTURES CORNER ROLES TITLERUN_ARGS)
    string(REPLACE "|" ";" ${list_name} "${${list_name}}")
endforeach()
cmake_policy(VERSION 3.20)
include(${TESTDATA})
include(${ROM_SETS})
file(REMOVE_RECURSE ${WORK})
set(app ${WORK}/app)
build_arcade_data(${FIXTURE} ${app}/Data)
duzad_install_rom_set(${GAME_ID} ${ROM_SOURCE} ${WORK} ROLES ${ROLES})
set(roms ${WORK}/Documents/Roms/${GAME_ID})

set(properties "")
foreach(entry IN LISTS TEXTURES)
    string(REGEX MATCH "^([^=]+)=(.*)$" parts "${entry}")
    if(NOT parts)
        message(FATAL_ERROR "TEXTURES entry ${entry} is not <property>=<index>")
    endif()
    list(APPEND properties ${CMAKE_MATCH_1})
endforeach()
run_test_program(cabinet_screen_dump COMMAND ${CMAKE_COMMAND} -E env LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
                 SDL_AUDIODRIVER=dummy ${DUMP} --app ${app} --object "${OBJECT}" --frames ${FRAMES}
                 --out ${WORK}/dump --prefs ${WORK}/prefs.json ${properties})
run_test_program(titlerun COMMAND ${TITLERUN} ${TITLE} --roms ${roms} ${TITLERUN_ARGS} --skip-startup
                 --frames ${TITLERUN_FRAMES} --png ${WORK}/titlerun.png)

list(GET CORNER 0 width)
list(GET CORNER 1 height)
foreach(entry IN LISTS TEXTURES)
    string(REGEX MATCH "^([^=]+)=(.*)$" parts "${entry}")
    set(property ${CMAKE_MATCH_1})
    set(index ${CMAKE_MATCH_2})
    if("${index}" STREQUAL "")
        set(expected ${WORK}/titlerun.png)
    else()
        set(expected ${WORK}/titlerun-${index}.png)
    endif()
    execute_process(COMMAND ${DUMP} --compare ${WORK}/dump/${property}.png ${expected} ${width} ${height}
        RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${GAME_ID}: the ${width} x ${height} corner of ${property} is not titlerun's "
                            "${expected} after ${TITLERUN_FRAMES} frames: ${error}")
    endif()
    message(STATUS "${GAME_ID}: ${property} equals ${expected} in its ${width} x ${height} corner")
endforeach()
