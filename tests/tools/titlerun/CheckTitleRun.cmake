# Runs `titlerun TITLE --skip-startup --frames FRAMES --png OUT --sounds` and
# checks that it exits 0, that the PNG equals the golden image byte for byte,
# and that it prints exactly the "frame N: ..." lines the ROM source's header
# lists.
#   -DTITLERUN=... -DTITLE=... -DSOURCE=<program.asm> -DGOLDEN=<png> -DOUT=<png>
#   [-DFRAMES=N]   (60 when not given)
if(NOT DEFINED FRAMES)
    set(FRAMES 60)
endif()
execute_process(
    COMMAND ${TITLERUN} ${TITLE} --skip-startup --frames ${FRAMES} --png ${OUT} --sounds
    RESULT_VARIABLE status
    OUTPUT_VARIABLE printed
    ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "titlerun ${TITLE} exited with ${status}: ${errors}")
endif()

file(STRINGS ${SOURCE} listed REGEX "^;   frame [0-9]+:")
set(expected "")
foreach(line ${listed})
    string(REGEX REPLACE "^;   " "" line "${line}")
    string(APPEND expected "${line}\n")
endforeach()
if(expected STREQUAL "")
    message(FATAL_ERROR "${SOURCE} lists no expected sound lines")
endif()
if(NOT printed STREQUAL expected)
    message(FATAL_ERROR "titlerun ${TITLE} printed:\n${printed}\nthe ROM source lists:\n${expected}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${GOLDEN} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${OUT} differs from the golden image ${GOLDEN}")
endif()
