# The harness's trace (AirHockeyTraceHarness.cs, 500 fixed steps of 0.02 s)
# against the reference computed independently from the simulation's rules
# (airhockey_reference.py): every position and velocity within 1e-4.
#   -DHARNESS=<airhockey_script_tests> -DPYTHON=<python3> -DREFERENCE=<script> -DWORK=<folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(trace ${WORK}/harness.txt)
execute_process(COMMAND ${CMAKE_COMMAND} -E env AIRHOCKEY_TRACE=${trace}
                        ${HARNESS} --gtest_filter=AirHockeyScriptTest.TheHarnessWritesItsTrace
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS ${trace})
    message(FATAL_ERROR "the harness failed (${status}):\n${out}${err}")
endif()
execute_process(COMMAND ${PYTHON} ${REFERENCE} ${trace} --tolerance 1e-4 --steps 500
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the trace differs from the reference:\n${out}${err}")
endif()
message(STATUS "${out}")
