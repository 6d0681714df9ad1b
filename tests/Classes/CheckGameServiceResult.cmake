# Runs arcade headless on a Data folder whose first level holds the script
# component GameServiceProbe (Assets/GameServiceProbe.cs). In its Start the
# probe asks the program's game service (the local service) to authenticate
# the local player. The service answers on its own thread; the answer is
# queued and reaches the probe's receiver once, on the main thread, from the
# end of a frame after the request (the player loop's game-service step).
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DWORK=<folder>
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
get_filename_component(scripts_dir ${SCRIPTS_DLL} DIRECTORY)
get_filename_component(engine_dir ${ENGINE_DLL} DIRECTORY)
execute_process(COMMAND ${PLAYERDATA} build ${SCENE} ${data} --managed ${scripts_dir} --managed ${engine_dir}
    RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata build ${SCENE} failed:\n${err}")
endif()
execute_process(COMMAND ${PLAYERDATA} builtin ${data} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata builtin failed:\n${err}")
endif()

execute_process(COMMAND ${ARCADE} --headless --data ${data} --frames 30 --prefs ${WORK}/prefs.json
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "arcade exited with ${status}:\n${out}${err}")
endif()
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
