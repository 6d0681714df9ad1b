# Helpers shared by every folder's CMakeLists.txt.
#
#   duzad_add_test(<name> SOURCES ... [LIBS ...] [ARGS ...] [ENV ...])
#       A GoogleTest program build/bin/<name>, registered with ctest as one test
#       per case (discovered when ctest runs, so building stays fast).
#   duzad_add_benchmark(<name> SOURCES ... [LIBS ...])
#       A Google Benchmark program build/bin/<name>; not run by ctest.
#   add_fuzz_target(<name> SOURCES ... [LIBS ...] [SEEDS <folder>])
#       The source defines LLVMFuzzerTestOneInput. Under GCC it becomes
#       build/bin/fuzz_<name>, a program that replays every file of SEEDS
#       (ctest runs it); with DUZAD_FUZZ under clang it is a libFuzzer program
#       for `make fuzz`, whose corpus starts from a copy of the seeds.

function(duzad_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;ARGS;ENV" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name}
        EXTRA_ARGS ${T_ARGS}
        PROPERTIES ENVIRONMENT "${T_ENV}"
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60)
endfunction()

function(duzad_add_benchmark name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT benchmark_FOUND)
        return()
    endif()
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

function(add_fuzz_target name)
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
endfunction()
