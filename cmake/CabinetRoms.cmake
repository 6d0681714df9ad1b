# The cabinets' ROM folders: a cabinet reads its images from
# <sandbox root>/Documents/Roms/<gameId>/<role>.bin, the sandbox root two
# folders above the player's Data folder. The build installs the home-made
# ROM sets (build/roms/<title>/, the role files only) there for `make run`,
# whose Data folder is build/demo/Data, so its sandbox root is build/.
#
# duzad_install_rom_set(<gameId> <source folder> <sandbox root> ROLES <role>...)
#   copies <source folder>/<role>.bin of every role into the cabinet's ROM
#   folder under the sandbox root, now (the test scripts call it for their
#   own work folders); a missing role file is an error.
# duzad_add_cabinet_rom_folders(<target> <sandbox root>)
#   a build target that installs the home-made set of every cabinet.
# Run as a script (cmake -DGAME_ID=... -DSOURCE=... -DROOT=... -DROLES=a;b
# -P CabinetRoms.cmake), it installs one set.

# The roles of each cabinet's set, titlerun's role names; dunvarra2 (the
# variant) has a set of its own: dunvarra's images with the variant's program.
set(DUZAD_CABINET_GAME_IDS cruzell hoopstrel orbalon dunvarra dunvarra2 plumora stakewell tromplex frothbar
    roadvane blastmere mazewick)
set(DUZAD_CABINET_ROLES_cruzell alpha playfield mob fixed paged)
set(DUZAD_CABINET_ROLES_hoopstrel rom gfx)
set(DUZAD_CABINET_ROLES_orbalon base bank)
set(DUZAD_CABINET_ROLES_dunvarra mob an eeprom program)
set(DUZAD_CABINET_ROLES_dunvarra2 mob an eeprom program)
set(DUZAD_CABINET_ROLES_plumora base bank)
set(DUZAD_CABINET_ROLES_stakewell eerom rom image)
set(DUZAD_CABINET_ROLES_tromplex tiles sprites program)
set(DUZAD_CABINET_ROLES_frothbar tiles sprites program)
set(DUZAD_CABINET_ROLES_roadvane alpha tiles sprites program)
set(DUZAD_CABINET_ROLES_blastmere eerom rom image)
set(DUZAD_CABINET_ROLES_mazewick rom)
set(DUZAD_CABINET_ROMS_FILE ${CMAKE_CURRENT_LIST_FILE})

function(duzad_install_rom_set game_id source root)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "ROLES")
    if(NOT arg_ROLES)
        message(FATAL_ERROR "duzad_install_rom_set(${game_id}): no roles")
    endif()
    set(folder ${root}/Documents/Roms/${game_id})
    file(MAKE_DIRECTORY ${folder})
    foreach(role IN LISTS arg_ROLES)
        if(NOT EXISTS ${source}/${role}.bin)
            message(FATAL_ERROR "duzad_install_rom_set(${game_id}): no ${source}/${role}.bin")
        endif()
        file(COPY_FILE ${source}/${role}.bin ${folder}/${role}.bin ONLY_IF_DIFFERENT)
    endforeach()
endfunction()

function(duzad_add_cabinet_rom_folders target root)
    set(outputs "")
    foreach(game_id IN LISTS DUZAD_CABINET_GAME_IDS)
        set(set_name ${game_id})
        if(DEFINED DUZAD_CABINET_SET_${game_id})
            set(set_name ${DUZAD_CABINET_SET_${game_id}})
        endif()
        set(roles ${DUZAD_CABINET_ROLES_${game_id}})
        set(sources "")
        set(installed "")
        foreach(role IN LISTS roles)
            list(APPEND sources ${CMAKE_BINARY_DIR}/roms/${set_name}/${role}.bin)
            list(APPEND installed ${root}/Documents/Roms/${game_id}/${role}.bin)
        endforeach()
        string(REPLACE ";" "\\;" role_list "${roles}")
        add_custom_command(OUTPUT ${installed}
            COMMAND ${CMAKE_COMMAND} -DGAME_ID=${game_id} -DSOURCE=${CMAKE_BINARY_DIR}/roms/${set_name}
                    -DROOT=${root} -DROLES=${role_list} -P ${DUZAD_CABINET_ROMS_FILE}
            DEPENDS ${sources} ${DUZAD_CABINET_ROMS_FILE}
            COMMENT "Installing the ${game_id} ROM set"
            VERBATIM)
        list(APPEND outputs ${installed})
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
    foreach(maker homemade_roms tms34010board_roms m6809board_roms m68000boards_roms cruzell_roms)
        if(TARGET ${maker})
            add_dependencies(${target} ${maker})
        endif()
    endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED GAME_ID)
    duzad_install_rom_set(${GAME_ID} ${SOURCE} ${ROOT} ROLES ${ROLES})
endif()
