# Runs arcade headless for four frames on a Data folder built from
# tests/data/plugin-scene.txt (PluginProbe in Assets/LifecycleProbe.cs) and
# checks that a script binds plug-in entry points by name in the program and
# gets their answers: the arcade controller's switch reads back, the music
# volume and the player's alias are neutral, and the alert's button reaches
# the listener through the message queue in a later frame, once.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --frames 4 --size 320x480 --prefs ${WORK}/prefs.json)

string(REGEX MATCHALL "plugin-probe [^\n]*" lines "${out}")
list(LENGTH lines count)
set(answer "")
if(count EQUAL 2)
    list(GET lines 0 first)
    list(GET lines 1 answer)
endif()
# The answer runs from the run loop between frames: never inside frame 1 (the
# shell's first two frames run back to back, so it comes in frame 3).
if(NOT count EQUAL 2 OR NOT first STREQUAL "plugin-probe controller 1 volume 1 alias ''" OR
   NOT answer MATCHES "^plugin-probe alert button 0 in frame [2-4]$")
    string(REPLACE ";" "\n" a "${lines}")
    message(FATAL_ERROR "the script wrote:\n${a}\nfull output:\n${out}${err}")
endif()
