# The showcase fixture's Data folder (tests/data/showcase/showcase.txt), the
# data the engine-level program tests run on: written as the demo's are, by
# `playerdata build` over the game's assemblies (the MonoManager's list),
# `playerdata builtin`, and the deployment settings data/settings.json beside
# the data (the description holds them as the text asset "settings").
#
# In a CMakeLists.txt that includes this file:
#   duzad_use_showcase_data(<target>)
#       gives the test program DUZAD_TEST_SHOWCASE_DATA, a shell command to
#       which it appends a quoted Data folder, and the targets it needs.
#   SHOWCASE_DATA_ARGS
#       the -D arguments a test script (cmake -P) passes on for
#       build_showcase_data.
#   SHOWCASE_DATA_DEFINES
#       the same for duzad_add_program_test's DEFINES, which passes
#       PLAYERDATA itself.
# In a test script (cmake -P) given those arguments that includes this file:
#   build_showcase_data(<data folder> [OUTPUT <variable>])
#       empties the folder and writes the data; a failing step fails the test
#       with its output. OUTPUT receives what `playerdata build` printed.
# As a script of its own, given those arguments:
#   cmake ... -P ShowcaseData.cmake -- <data folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)

set(SHOWCASE_DESCRIPTION ${CMAKE_CURRENT_LIST_DIR}/../data/showcase/showcase.txt)
get_filename_component(SHOWCASE_DESCRIPTION ${SHOWCASE_DESCRIPTION} ABSOLUTE)
get_filename_component(SHOWCASE_SETTINGS ${CMAKE_CURRENT_LIST_DIR}/../../data/settings.json ABSOLUTE)

function(build_showcase_data data)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT" "")
    if(NOT DEFINED PLAYERDATA OR NOT DEFINED SHOWCASE_MANAGED_DIR)
        message(FATAL_ERROR "build_showcase_data needs -DPLAYERDATA and -DSHOWCASE_MANAGED_DIR")
    endif()
    # build_arcade_data finds the assemblies beside this one.
    set(SCRIPTS_DLL ${SHOWCASE_MANAGED_DIR}/ArcadeGame.dll)
    unset(ENGINE_DLL)
    file(REMOVE_RECURSE ${data})
    build_arcade_data(${SHOWCASE_DESCRIPTION} ${data} OUTPUT build_output)
    file(COPY ${SHOWCASE_SETTINGS} DESTINATION ${data})
    if(arg_OUTPUT)
        set(${arg_OUTPUT} "${build_output}" PARENT_SCOPE)
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
        math(EXPR last "${CMAKE_ARGC} - 1")
        math(EXPR separator "${CMAKE_ARGC} - 2")
        if(NOT CMAKE_ARGV${separator} STREQUAL "--" OR NOT IS_ABSOLUTE "${CMAKE_ARGV${last}}")
            message(FATAL_ERROR "usage: cmake -DPLAYERDATA=... -DSHOWCASE_MANAGED_DIR=... -P ShowcaseData.cmake "
                                "-- <absolute data folder>")
        endif()
        build_showcase_data("${CMAKE_ARGV${last}}")
    endif()
    return()
endif()

get_property(showcase_engine_dll GLOBAL PROPERTY DUZAD_DOVEDARIZEZ_DLL)
get_filename_component(showcase_managed_dir ${showcase_engine_dll} DIRECTORY)
set(SHOWCASE_DATA_ARGS -DPLAYERDATA=$<TARGET_FILE:playerdata> -DSHOWCASE_MANAGED_DIR=${showcase_managed_dir})
set(SHOWCASE_DATA_DEFINES SHOWCASE_MANAGED_DIR=${showcase_managed_dir})

function(duzad_use_showcase_data target)
    add_dependencies(${target} playerdata)
    set(command "'${CMAKE_COMMAND}' -DPLAYERDATA='$<TARGET_FILE:playerdata>'")
    string(APPEND command " -DSHOWCASE_MANAGED_DIR='${showcase_managed_dir}'")
    string(APPEND command " -P '${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ShowcaseData.cmake' --")
    target_compile_definitions(${target} PRIVATE DUZAD_TEST_SHOWCASE_DATA="${command}")
endfunction()
