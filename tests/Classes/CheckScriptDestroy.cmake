# Runs arcade headless for five frames on a Data folder built from
# tests/data/destroy-scene.txt (scripts in Assets/LifecycleProbe.cs) and
# checks what the scripts saw: "Doomed" destroys itself in its second frame;
# its behaviour and its child's are disabled (OnDisable) inside that call,
# it runs no third Update, and from the third frame on it is not found and the
# reference the watcher kept compares equal to null. The watcher's
# AddComponent of a class without a script asset adds a running component.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --frames 5 --size 320x480 --prefs ${WORK}/prefs.json)

string(REGEX MATCHALL "(destroy-probe|lifecycle disabled|watch-probe|added-probe)[^\n]*" lines "${out}")
set(expected
    "watch-probe added True"
    "added-probe awake"
    "destroy-probe update 1"
    "watch-probe frame 1 found True null False"
    "added-probe first update"
    "destroy-probe update 2"
    "destroy-probe disabled at frame 2"
    "lifecycle disabled DoomedChild"
    "destroy-probe destroyed, enabled False"
    "watch-probe frame 2 found True null False"
    "watch-probe frame 3 found False null True"
    "watch-probe frame 4 found False null True"
    "watch-probe frame 5 found False null True")
# The scripts' Update order within a frame is the engine's; compare sorted
# lists, then check the orders that matter.
set(seen ${lines})
set(wanted ${expected})
list(SORT seen)
list(SORT wanted)
if(NOT seen STREQUAL wanted)
    string(REPLACE ";" "\n" a "${lines}")
    string(REPLACE ";" "\n" b "${expected}")
    message(FATAL_ERROR "the scripts wrote:\n${a}\nexpected (in some order):\n${b}\nfull output:\n${out}${err}")
endif()
list(FIND lines "destroy-probe update 2" update)
list(FIND lines "destroy-probe disabled at frame 2" disabled)
list(FIND lines "lifecycle disabled DoomedChild" child)
list(FIND lines "destroy-probe destroyed, enabled False" after)
if(NOT (update LESS disabled AND disabled LESS after AND child LESS after))
    string(REPLACE ";" "\n" a "${lines}")
    message(FATAL_ERROR "the behaviours were not disabled inside the Destroy call:\n${a}")
endif()
