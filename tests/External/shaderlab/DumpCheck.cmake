# Runs shaderlab_dump on SEED (with RENDERER) and checks its exit status
# against STATUS and its output against every regular expression in EXPECT
# (a list).
execute_process(COMMAND ${DUMP} ${SEED} --renderer ${RENDERER}
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL STATUS)
    message(FATAL_ERROR "exit status ${status}, expected ${STATUS}:\n${out}")
endif()
foreach(pattern IN LISTS EXPECT)
    if(NOT out MATCHES "${pattern}")
        message(FATAL_ERROR "missing '${pattern}' in:\n${out}")
    endif()
endforeach()
