# Runs arcade headless on a Data folder whose first level holds the script
# component GameServiceProbe (Assets/GameServiceProbe.cs). In its Start the
# probe reports achievement progress before signing in, which the social API
# answers at once with false, then asks the program's game service (the
# local service) to authenticate the local player. The service answers on
# its own thread; the answer is queued and reaches the probe's callback
# once, on the main thread, from the end of a frame after the request (the
# player loop's game-service step). Signed in, the probe reports progress
# again, whose answer comes through the same queue in a later frame, and
# quits 10 frames after its last answer.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --frames 3000 --prefs ${WORK}/prefs.json)
string(FIND "${out}" "game-service-probe progress False in frame 0\n" refused)
string(FIND "${out}" "game-service-probe requested in frame 0\n" requested)
if(refused EQUAL -1 OR requested EQUAL -1 OR NOT refused LESS requested)
    message(FATAL_ERROR "the probe's early report was not refused at once before its request:\n${out}${err}")
endif()
string(REGEX MATCHALL "game-service-probe authenticated [^\n]*" answers "${out}")
list(LENGTH answers count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "the probe received ${count} answers, not 1:\n${out}${err}")
endif()
if(NOT answers MATCHES "^game-service-probe authenticated True after frame ([0-9]+)$")
    message(FATAL_ERROR "unexpected answer '${answers}':\n${out}${err}")
endif()
set(authenticated ${CMAKE_MATCH_1})
if(authenticated LESS 1)
    message(FATAL_ERROR "the answer arrived before a frame had run: '${answers}'")
endif()
string(REGEX MATCHALL "game-service-probe progress [^\n]* after frame [^\n]*" reports "${out}")
list(LENGTH reports count)
if(NOT count EQUAL 1 OR NOT reports MATCHES "^game-service-probe progress True after frame ([0-9]+)$")
    message(FATAL_ERROR "expected one successful progress answer, got '${reports}':\n${out}${err}")
endif()
if(NOT CMAKE_MATCH_1 GREATER authenticated)
    message(FATAL_ERROR "the progress answer (frame ${CMAKE_MATCH_1}) did not come after the sign-in (frame ${authenticated})")
endif()
