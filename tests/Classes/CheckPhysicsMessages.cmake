# Runs arcade headless for 150 frames on the level of
# tests/data/physics-messages-scene.txt and checks what CollisionProbe wrote
# when the ball landed: the floor as the other collider, no other body, its
# own body and at least one contact; and that no call was still unbound.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=... -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --frames 150 --size 320x480 --prefs ${WORK}/prefs.json)

string(REGEX MATCH "collision-probe enter [^\n]*" first "${out}")
if(NOT first MATCHES "^collision-probe enter other=Floor other-body=null own-body=Ball contacts=([0-9]+)$"
   OR CMAKE_MATCH_1 LESS 1)
    message(FATAL_ERROR "the first collision line: '${first}'\n${out}${err}")
endif()
string(FIND "${out}${err}" "not implemented" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "the run reached an unbound call:\n${out}${err}")
endif()
