# Network views in the program: arcade runs 30 headless frames over a Data
# folder built from views-scene.txt (a NetworkView observing a Transform,
# one observing a Rigidbody, and a probe with an RPC method and
# OnSerializeNetworkView). It exits 0 with no engine report, and the probe
# finds its game object's NetworkView in the first frame.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DWORK=<folder> -DTEST_DATA=<ArcadeTestData.cmake>
include(${TEST_DATA})
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --frames 30 --size 320x480
                 --prefs ${WORK}/prefs.json)
# Every engine report carries "(Filename:": no placeholder, no unsupported
# observed class, no script registration error.
string(FIND "${out}${err}" "(Filename:" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "arcade logged a report:\n${out}${err}")
endif()
string(REGEX MATCHALL "network-probe [^\n]*" lines "${out}")
if(NOT lines STREQUAL "network-probe view True enabled True same True")
    message(FATAL_ERROR "the probe wrote '${lines}':\n${out}${err}")
endif()
