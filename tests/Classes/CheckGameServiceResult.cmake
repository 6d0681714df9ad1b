# Runs arcade headless on a Data folder whose first level holds the script
# component GameServiceProbe (Assets/GameServiceProbe.cs). In its Start the
# probe asks the program's game service (the local service) to authenticate
# the local player. The service answers on its own thread; the answer is
# queued and reaches the probe's receiver once, on the main thread, from the
# end of a frame after the request (the player loop's game-service step).
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --frames 30 --prefs ${WORK}/prefs.json)
if(NOT out MATCHES "game-service-probe requested in frame 0\n")
    message(FATAL_ERROR "the probe made no request:\n${out}${err}")
endif()
string(REGEX MATCHALL "game-service-probe authenticated [^\n]*" answers "${out}")
list(LENGTH answers count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "the probe received ${count} answers, not 1:\n${out}${err}")
endif()
if(NOT answers MATCHES "^game-service-probe authenticated 1 after frame ([0-9]+)$")
    message(FATAL_ERROR "unexpected answer '${answers}':\n${out}${err}")
endif()
if(CMAKE_MATCH_1 LESS 1)
    message(FATAL_ERROR "the answer arrived before a frame had run: '${answers}'")
endif()
