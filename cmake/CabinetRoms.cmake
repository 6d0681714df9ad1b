# The home-made ROM sets and the cabinets' ROM folders.
#
# duzad_add_rom_set(<set> [DATA <folder>]
#                   STEP <role>... COMMAND <command> [<arg>...] [COMMAND ...] [DEPENDS <file or target>...]
#                   [STEP ...])
#   builds the home-made set <set> into build/roms/<set>/ (DUZAD_ROM_SETS_DIR),
#   the folder titlerun, the tests and the installed ROM folders read. Each
#   STEP is one build step that writes <role>.bin of each role it names; its
#   commands run in order after the set's folder is made. In a step's commands
#   and dependencies @DATA@ stands for the set's sources, data/roms/<folder>
#   (the set's own name by default), and @OUT@ for its output folder. The
#   steps together must write exactly the set's roles below, once each. The
#   set's files are added to DUZAD_ROM_SET_OUTPUTS (a global property), which
#   tools/romsets turns into the one target `cabinet_rom_sets`.
#
# A cabinet reads its images from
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
get_filename_component(DUZAD_ROM_DATA_DIR ${CMAKE_CURRENT_LIST_DIR}/../data/roms ABSOLUTE)
if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(DUZAD_ROM_SETS_DIR ${CMAKE_BINARY_DIR}/roms)
endif()

function(duzad_add_rom_set set_name)
    if(NOT DEFINED DUZAD_CABINET_ROLES_${set_name})
        message(FATAL_ERROR "duzad_add_rom_set(${set_name}): no role table for this set")
    endif()
    set(data ${DUZAD_ROM_DATA_DIR}/${set_name})
    set(out ${DUZAD_ROM_SETS_DIR}/${set_name})
    set(args ${ARGN})
    if(args MATCHES "^DATA;")
        list(GET args 1 folder)
        set(data ${DUZAD_ROM_DATA_DIR}/${folder})
        list(REMOVE_AT args 0 1)
    endif()
    list(LENGTH args count)
    if(count EQUAL 0 OR NOT args MATCHES "^STEP;")
        message(FATAL_ERROR "duzad_add_rom_set(${set_name}): expected STEP <role>... COMMAND ...")
    endif()

    # Cut the arguments into steps; each becomes one custom command once its
    # COMMAND and DEPENDS parts are gathered.
    list(APPEND args STEP)
    set(written "")
    set(outputs "")
    set(roles "")
    set(commands "")
    set(depends "")
    set(part "")
    foreach(arg IN LISTS args)
        string(REPLACE "@DATA@" "${data}" arg "${arg}")
        string(REPLACE "@OUT@" "${out}" arg "${arg}")
        if(arg STREQUAL "STEP")
            if(part)
                if(NOT roles OR NOT commands)
                    message(FATAL_ERROR "duzad_add_rom_set(${set_name}): a step needs its roles and a COMMAND")
                endif()
                set(files "")
                foreach(role IN LISTS roles)
                    list(APPEND files ${out}/${role}.bin)
                endforeach()
                add_custom_command(OUTPUT ${files}
                    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
                    ${commands}
                    DEPENDS ${depends}
                    COMMENT "Building the ${set_name} ROM set: ${roles}"
                    VERBATIM)
                list(APPEND written ${roles})
                list(APPEND outputs ${files})
            endif()
            set(part roles)
            set(roles "")
            set(commands "")
            set(depends "")
        elseif(arg STREQUAL "COMMAND" AND part)
            set(part commands)
            list(APPEND commands COMMAND)
        elseif(arg STREQUAL "DEPENDS" AND part)
            set(part depends)
        elseif(part STREQUAL "roles")
            list(APPEND roles ${arg})
        elseif(part STREQUAL "commands")
            list(APPEND commands ${arg})
        else()
            list(APPEND depends ${arg})
        endif()
    endforeach()

    set(expected ${DUZAD_CABINET_ROLES_${set_name}})
    set(unique ${written})
    list(REMOVE_DUPLICATES unique)
    list(SORT unique)
    list(SORT expected)
    list(LENGTH written written_count)
    list(LENGTH unique unique_count)
    if(NOT written_count EQUAL unique_count OR NOT unique STREQUAL expected)
        message(FATAL_ERROR "duzad_add_rom_set(${set_name}): the steps write \"${written}\", "
            "the set's roles are \"${DUZAD_CABINET_ROLES_${set_name}}\" (each written once)")
    endif()
    set_property(GLOBAL APPEND PROPERTY DUZAD_ROM_SETS ${set_name})
    set_property(GLOBAL APPEND PROPERTY DUZAD_ROM_SET_OUTPUTS ${outputs})
endfunction()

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
            list(APPEND sources ${DUZAD_ROM_SETS_DIR}/${set_name}/${role}.bin)
            list(APPEND installed ${root}/Documents/Roms/${game_id}/${role}.bin)
        endforeach()
        string(REPLACE ";" "\\;" role_list "${roles}")
        add_custom_command(OUTPUT ${installed}
            COMMAND ${CMAKE_COMMAND} -DGAME_ID=${game_id} -DSOURCE=${DUZAD_ROM_SETS_DIR}/${set_name}
                    -DROOT=${root} -DROLES=${role_list} -P ${DUZAD_CABINET_ROMS_FILE}
            DEPENDS ${sources} ${DUZAD_CABINET_ROMS_FILE}
            COMMENT "Installing the ${game_id} ROM set"
            VERBATIM)
        list(APPEND outputs ${installed})
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
    add_dependencies(${target} cabinet_rom_sets)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED GAME_ID)
    duzad_install_rom_set(${GAME_ID} ${SOURCE} ${ROOT} ROLES ${ROLES})
endif()
