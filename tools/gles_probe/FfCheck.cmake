# Runs gles_probe --ff with KEY (split at spaces into several arguments, or
# as one argument when ONE_ARGUMENT is set) and checks
# its exit status against STATUS and, when GOLDEN is given, its output
# against that file byte for byte.
if(ONE_ARGUMENT)
    set(key_args "${KEY}")
else()
    separate_arguments(key_args UNIX_COMMAND "${KEY}")
endif()
execute_process(COMMAND ${PROBE} --ff ${key_args}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL STATUS)
    message(FATAL_ERROR "exit status ${status}, expected ${STATUS}:\n${out}${err}")
endif()
if(GOLDEN)
    file(READ ${GOLDEN} expected)
    if(NOT out STREQUAL expected)
        message(FATAL_ERROR "output differs from ${GOLDEN}:\n${out}")
    endif()
endif()
