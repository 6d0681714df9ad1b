# Runs arcade headless twice: on an application folder without "mainData"
# (start-up fails with status 1 after the launch lines) and on one with it
# (the demo data) for three frames (status 0, the registration line once).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/empty)
# The demo folder holds the player's real demo data.
execute_process(COMMAND ${PLAYERDATA} demo ${WORK}/demo/Data RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata demo failed:\n${err}")
endif()

execute_process(COMMAND ${ARCADE} --headless --app ${WORK}/empty
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 1)
    message(FATAL_ERROR "without mainData arcade exited with ${status}, not 1:\n${out}${err}")
endif()
string(REGEX MATCH "^-> registered mono modules 0x[0-9a-f]+\n-> applicationDidFinishLaunching\\(\\)\n(.*\n)?No mainData file was found, quitting player!\n   engine intialization failed\n$" ok "${out}")
if(NOT ok)
    message(FATAL_ERROR "unexpected start-up lines without mainData:\n${out}")
endif()

execute_process(COMMAND ${ARCADE} --headless --frames 3 --app ${WORK}/demo --screenshots ${WORK}/shots
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "three frames on the demo folder exited with ${status}:\n${out}${err}")
endif()
string(REGEX MATCHALL "-> registered mono modules" lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "the registration line appeared ${count} times:\n${out}")
endif()

execute_process(COMMAND ${ARCADE} --headless --frames two
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 2 OR NOT err MATCHES "--frames takes")
    message(FATAL_ERROR "a bad --frames value gave status ${status}:\n${err}")
endif()
