# Every program the build puts beside arcade answers --help the same way: its
# usage on standard output and exit status 0, whatever else it needs to run.
# That holds for the program and its tools, the GoogleTest and benchmark
# programs (their libraries answer for them) and the fuzz replay programs.
#
# Input: ARCADE (its folder is the one gone over), WORK (the working folder
# the programs run in, so that nothing they might write lands elsewhere).
get_filename_component(bin ${ARCADE} DIRECTORY)
file(MAKE_DIRECTORY ${WORK})
file(GLOB programs LIST_DIRECTORIES false ${bin}/*)
list(FIND programs ${ARCADE} arcade_index)
if(arcade_index LESS 0)
    message(FATAL_ERROR "arcade is not among the programs of ${bin}")
endif()

set(failures "")
foreach(program IN LISTS programs)
    get_filename_component(name ${program} NAME)
    execute_process(COMMAND ${program} --help
        WORKING_DIRECTORY ${WORK}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
        TIMEOUT 120)
    string(STRIP "${out}" usage)
    if(NOT status STREQUAL "0")
        string(APPEND failures "${name} --help: exit status ${status}\n${out}${err}\n")
    elseif(usage STREQUAL "")
        string(APPEND failures "${name} --help: nothing on standard output\n${err}\n")
    endif()
endforeach()
if(NOT failures STREQUAL "")
    message(FATAL_ERROR "programs that do not answer --help:\n${failures}")
endif()
