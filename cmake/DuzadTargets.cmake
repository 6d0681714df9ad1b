# Helpers shared by every folder's CMakeLists.txt.
#
#   duzad_add_test(<name> SOURCES ... [LIBS ...] [ARGS ...] [ENV ...] [LABEL <label>]
#                  [PROPERTIES <property> <value> ...])
#       A GoogleTest program build/bin/<name>, registered with ctest as one test
#       per case (discovered when ctest runs, so building stays fast). LABEL
#       and PROPERTIES go to every case. Programs labelled "threaded" (the
#       suites that run threads: `make tsan` runs them under ThreadSanitizer
#       with `ctest -L threaded`) are also built by the target threaded_tests.
#   duzad_add_script_test(<name> SCRIPTS_DLL <dll> SOURCES ... [LIBS ...] [ENV ...]
#                         [LABEL <label>] [PROPERTIES <property> <value> ...])
#       A duzad_add_test program over the script component tests' process
#       set-up (tests/support/mono/ScriptComponentEnvironment.cpp and the
#       scripting libraries), which loads the engine interface and the script
#       assembly <dll>; linked like arcade, so the bindings resolve by name.
#   duzad_add_program_test(<name> SCRIPT <check.cmake> [NO_ARCADE]
#                          [WORK <folder> | NO_WORK] [DEFINES <VAR=value> ...]
#                          [ENV ...] [LABEL <label>]
#                          [PROPERTIES <property> <value> ...])
#       A program check: ctest runs <check.cmake> in CMake's script mode with
#       ARCADE and PLAYERDATA naming the two programs, WORK the check's own
#       folder (<folder> below this folder's build folder; the test's name when
#       left out) and one -DVAR=value for each DEFINES item. A check of
#       playerdata alone, or of another program it is given in DEFINES, says
#       NO_ARCADE; one that keeps no folder of its own says NO_WORK. ENV is the
#       test's environment; LABEL and PROPERTIES go to the test.
#   duzad_add_benchmark(<name> SOURCES ... [LIBS ...])
#       A Google Benchmark program build/bin/<name>; not run by ctest.
#   duzad_add_fuzz_target(<name> SOURCES ... [LIBS ...] [SEEDS <folder>])
#       The source defines LLVMFuzzerTestOneInput. Under GCC it becomes
#       build/bin/fuzz_<name>, a program that replays every file of SEEDS
#       (ctest runs it); with DUZAD_FUZZ under clang it is a libFuzzer program
#       for `make fuzz`, whose corpus starts from a copy of the seeds. Either
#       way the target fuzz_targets builds it.

add_custom_target(threaded_tests)
add_custom_target(fuzz_targets)

function(duzad_add_test name)
    cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS;ARGS;ENV;PROPERTIES" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    # An empty value would be dropped on the way to the discovered tests and
    # shift the pairs after it, so only given properties are passed.
    set(properties ${T_PROPERTIES})
    if(T_LABEL)
        list(APPEND properties LABELS ${T_LABEL})
    endif()
    gtest_discover_tests(${name}
        EXTRA_ARGS ${T_ARGS}
        PROPERTIES ${properties}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60)
    # The discovered cases would receive a list of variables as separate
    # property values, and only the first would reach their environment; a
    # file that ctest reads after the discovery sets the whole list on each.
    if(T_ENV)
        set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
        file(WRITE ${environment_file}
             "foreach(test IN LISTS ${name}_TESTS)\n"
             "    set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT [==[${T_ENV}]==])\n"
             "endforeach()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
    endif()
    if(T_LABEL STREQUAL "threaded")
        add_dependencies(threaded_tests ${name})
    endif()
endfunction()

function(duzad_add_script_test name)
    cmake_parse_arguments(S "" "SCRIPTS_DLL;LABEL" "SOURCES;LIBS;ENV;PROPERTIES" ${ARGN})
    set(label)
    if(S_LABEL)
        set(label LABEL ${S_LABEL})
    endif()
    set(properties)
    if(S_PROPERTIES)
        set(properties PROPERTIES ${S_PROPERTIES})
    endif()
    duzad_add_test(${name}
        SOURCES ${CMAKE_SOURCE_DIR}/tests/support/mono/ScriptComponentEnvironment.cpp ${S_SOURCES}
        LIBS ScriptingBindings ScriptingMono EngineClasses ${S_LIBS}
        ENV ${S_ENV}
        ${label} ${properties})
    get_property(engine_dll GLOBAL PROPERTY DUZAD_DOVEDARIZEZ_DLL)
    add_dependencies(${name} dovedarizez_dll)
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
    target_compile_definitions(${name} PRIVATE
        DUZAD_TEST_ENGINE_DLL="${engine_dll}" DUZAD_TEST_COMPONENT_SCRIPTS_DLL="${S_SCRIPTS_DLL}")
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# A test's own script assembly: the sources compiled against the engine
# assembly, with their debug symbols, into dll; the target name makes it.
function(duzad_add_test_script_assembly name dll)
    cmake_parse_arguments(A "" "COMMENT" "SOURCES" ${ARGN})
    get_property(engine_dll GLOBAL PROPERTY DUZAD_DOVEDARIZEZ_DLL)
    get_property(mcs GLOBAL PROPERTY DUZAD_MCS_EXECUTABLE)
    get_filename_component(folder ${dll} DIRECTORY)
    add_custom_command(OUTPUT ${dll} ${dll}.mdb
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${mcs} -sdk:4.5 -debug -nologo -nowarn:8001 -target:library
                -r:${engine_dll} -out:${dll} ${A_SOURCES}
        DEPENDS ${A_SOURCES} ${engine_dll}
        COMMENT "${A_COMMENT}"
        VERBATIM)
    add_custom_target(${name} ALL DEPENDS ${dll})
endfunction()

# A program test's probe: one script over the game's assemblies (the plug-ins
# and the game, beside the engine's), compiled into dll; the target name
# makes it once the game's assemblies are built.
function(duzad_add_game_probe name dll source)
    get_property(engine_dll GLOBAL PROPERTY DUZAD_DOVEDARIZEZ_DLL)
    get_property(mcs GLOBAL PROPERTY DUZAD_MCS_EXECUTABLE)
    get_filename_component(managed ${engine_dll} DIRECTORY)
    get_filename_component(folder ${dll} DIRECTORY)
    get_filename_component(file ${dll} NAME)
    add_custom_command(OUTPUT ${dll}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${mcs} -sdk:4.5 -nologo -nowarn:8001 -target:library
                -r:${engine_dll} -r:${managed}/ArcadePlugins.dll -r:${managed}/ArcadeGame.dll
                -out:${dll} ${source}
        DEPENDS ${source} ${engine_dll} arcade_game_dlls
        COMMENT "Compiling ${file}"
        VERBATIM)
    add_custom_target(${name} ALL DEPENDS ${dll})
    add_dependencies(${name} arcade_game_dlls)
endfunction()

function(duzad_add_program_test name)
    cmake_parse_arguments(P "NO_ARCADE;NO_WORK" "SCRIPT;WORK;LABEL" "DEFINES;ENV;PROPERTIES" ${ARGN})
    if(NOT P_SCRIPT)
        message(FATAL_ERROR "duzad_add_program_test(${name}): SCRIPT is required")
    endif()
    if(P_WORK AND P_NO_WORK)
        message(FATAL_ERROR "duzad_add_program_test(${name}): WORK and NO_WORK exclude each other")
    endif()
    if(NOT P_WORK)
        set(P_WORK ${name})
    endif()
    set(arguments)
    if(NOT P_NO_ARCADE)
        list(APPEND arguments -DARCADE=$<TARGET_FILE:arcade>)
    endif()
    list(APPEND arguments -DPLAYERDATA=$<TARGET_FILE:playerdata>)
    if(NOT P_NO_WORK)
        list(APPEND arguments -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${P_WORK})
    endif()
    foreach(define IN LISTS P_DEFINES)
        list(APPEND arguments -D${define})
    endforeach()
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} ${arguments} -P ${P_SCRIPT})
    # The environment is a list of its own, so it is set apart from the
    # property pairs.
    if(P_ENV)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${P_ENV}")
    endif()
    set(properties ${P_PROPERTIES})
    if(P_LABEL)
        list(APPEND properties LABELS ${P_LABEL})
    endif()
    if(properties)
        set_tests_properties(${name} PROPERTIES ${properties})
    endif()
endfunction()

function(duzad_add_benchmark name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT benchmark_FOUND)
        return()
    endif()
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

function(duzad_add_fuzz_target name)
    cmake_parse_arguments(F "" "SEEDS" "SOURCES;LIBS" ${ARGN})
    set(target fuzz_${name})
    if(DUZAD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_executable(${target} ${F_SOURCES})
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_libraries(${target} PRIVATE ${F_LIBS})
        if(F_SEEDS)
            file(COPY ${F_SEEDS}/ DESTINATION ${CMAKE_BINARY_DIR}/fuzz-corpus/${target})
        else()
            file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-corpus/${target})
        endif()
    else()
        add_executable(${target} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
        target_link_libraries(${target} PRIVATE ${F_LIBS})
        if(F_SEEDS)
            add_test(NAME ${target} COMMAND ${target} ${F_SEEDS})
        else()
            add_test(NAME ${target} COMMAND ${target})
        endif()
    endif()
    add_dependencies(fuzz_targets ${target})
endfunction()

# Leak-check settings for test programs that run the managed runtime, which
# they never shut down: its own allocations are suppressed
# (tests/Runtime/Mono/lsan-mono.supp). Programs without a GL context unwind
# allocation stacks slowly, because the runtime's frames carry no frame
# pointers. Programs that draw keep the fast unwinder: llvmpipe registers
# unwind tables for the code it compiles, the unwinder allocates while it
# holds its table lock on the first lookup after that, and a slow unwind of
# that allocation waits on the same lock forever.
set(DUZAD_MONO_LSAN_ENV
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/Runtime/Mono/lsan-mono.supp:fast_unwind_on_malloc=0")
set(DUZAD_MONO_GL_LSAN_ENV "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/Runtime/Mono/lsan-mono.supp")
