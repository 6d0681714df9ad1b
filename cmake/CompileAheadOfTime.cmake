# Compiles one assembly with the managed runtime's ahead-of-time compiler into
# an object for the program to link (its information record is
# mono_aot_module_<assembly>_info).
#   cmake -DMONO=<mono> -DASSEMBLY=<dll> -DOUTPUT=<object>
#         -DSEARCH=<folders, ':'-separated> -P CompileAheadOfTime.cmake
# The code computes single-precision arithmetic in double precision, as the
# player's runtime does (its optimizations leave out float32), so compiled
# and JIT-compiled scripts reach the same results. The compiler's report is
# shown only when it fails.
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env MONO_PATH=${SEARCH} ${MONO} --debug -O=-float32 --aot=static,outfile=${OUTPUT} ${ASSEMBLY}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE report
    ERROR_VARIABLE report)
if(NOT status EQUAL 0 OR NOT EXISTS ${OUTPUT})
    message(FATAL_ERROR "The ahead-of-time compilation of ${ASSEMBLY} failed (${status}):\n${report}")
endif()
