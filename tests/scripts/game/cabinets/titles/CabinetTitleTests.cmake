# The cabinet title tests' CMake functions. A title's test folder
# (tests/scripts/game/cabinets/<gameId>/CMakeLists.txt) includes this file:
#
#   include(${CMAKE_SOURCE_DIR}/tests/scripts/game/cabinets/titles/CabinetTitleTests.cmake)
#
# duzad_add_cabinet_title_test(<name> SOURCES <tests.cpp> <fakes.cpp>... [SCRIPTS <probe.cs>...]
#                              [LIBS <library>...] [ENV ...])
#   A GoogleTest program build/bin/<name> over the script component tests'
#   process (duzad_add_script_test): its script assembly ComponentScripts.dll
#   is compiled from the game's real sources (scripts/plugins and
#   scripts/game, as ArcadePlugins.dll and ArcadeGame.dll are) with the kit's
#   CabinetTitleRig.cs and TestLog.cs, so the title script under test is the
#   one the program runs. The title's fakes (FakeTitleBoard.h) are compiled
#   into the program, which exports its symbols, so the script's
#   [DllImport("__Internal")] binds to them; no driver library is linked.
#   Tests use CabinetTitleHost.h. SCRIPTS adds a title's own test scripts
#   (a probe subclass of the title, say) to that assembly; LIBS links more
#   libraries into the program.
include_guard(GLOBAL)

# A cache entry: the guard keeps later folders from including this file
# again, and a plain variable would exist only in the first one.
set(DUZAD_CABINET_TITLE_KIT_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "The cabinet title test kit")

function(duzad_add_cabinet_title_test name)
    cmake_parse_arguments(T "" "" "SOURCES;SCRIPTS;LIBS;ENV" ${ARGN})
    if(NOT TARGET ScriptingBindings)
        return()
    endif()
    get_property(engine_dll GLOBAL PROPERTY DUZAD_DOVEDARIZEZ_DLL)
    get_property(mcs GLOBAL PROPERTY DUZAD_MCS_EXECUTABLE)
    get_property(plugin_sources GLOBAL PROPERTY DUZAD_ARCADE_PLUGIN_SOURCES)
    get_property(game_sources GLOBAL PROPERTY DUZAD_ARCADE_GAME_SOURCES)
    set(kit ${DUZAD_CABINET_TITLE_KIT_DIR})
    set(probes "")
    foreach(probe IN LISTS T_SCRIPTS)
        cmake_path(ABSOLUTE_PATH probe BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND probes ${probe})
    endforeach()
    set(scripts_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}-scripts)
    set(scripts_dll ${scripts_dir}/ComponentScripts.dll)
    set(script_sources ${plugin_sources} ${game_sources} ${kit}/CabinetTitleRig.cs ${kit}/../TestLog.cs
        ${probes})
    add_custom_command(OUTPUT ${scripts_dll} ${scripts_dll}.mdb
        COMMAND ${CMAKE_COMMAND} -E make_directory ${scripts_dir}
        COMMAND ${mcs} -sdk:4.5 -debug -nologo -nowarn:8001 -target:library
                -r:${engine_dll} -out:${scripts_dll} ${script_sources}
        DEPENDS ${script_sources} ${engine_dll}
        COMMENT "Compiling the ${name} scripts"
        VERBATIM)
    add_custom_target(${name}_scripts ALL DEPENDS ${scripts_dll})
    duzad_add_script_test(${name}
        SCRIPTS_DLL ${scripts_dll}
        SOURCES ${T_SOURCES} ${kit}/FakeTitleBoard.cpp
        LIBS ${T_LIBS}
        ENV SDL_AUDIODRIVER=dummy ${DUZAD_MONO_LSAN_ENV} ${T_ENV})
    add_dependencies(${name} ${name}_scripts)
endfunction()
