# Runs arcade headless for four frames on a Data folder built from
# tests/data/plugin-scene.txt (PluginProbe in Assets/LifecycleProbe.cs) and
# checks that a script binds plug-in entry points by name in the program and
# gets their answers: the arcade controller's switch reads back, the music
# volume and the player's alias are neutral, and the alert's button, once
# tapped, reaches the listener through the message queue in a later frame,
# once.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

# The alert waits for its button: a tap at the middle of the only button (its
# row's centre lies at 72% of the view's height) in frames 5 and 6; a tap
# beside the alert's box in frames 3 and 4 answers nothing.
file(WRITE ${WORK}/tap.txt "3 touch begin 0 4 40\n4 touch end 0 4 40\n5 touch begin 0 160 346\n6 touch end 0 160 346\n")
run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --frames 10 --size 320x480 --prefs ${WORK}/prefs.json
    --input ${WORK}/tap.txt)

string(REGEX MATCHALL "plugin-probe [^\n]*" lines "${out}")
list(LENGTH lines count)
set(answer "")
if(count EQUAL 2)
    list(GET lines 0 first)
    list(GET lines 1 answer)
endif()
# The answer runs from the run loop between frames after the tap: never
# before the tap's end (frame 6) and never inside that frame.
if(NOT count EQUAL 2 OR NOT first STREQUAL "plugin-probe controller 1 volume 1 alias ''" OR
   NOT answer MATCHES "^plugin-probe alert button 0 in frame ([7-9]|10)$")
    string(REPLACE ";" "\n" a "${lines}")
    message(FATAL_ERROR "the script wrote:\n${a}\nfull output:\n${out}${err}")
endif()
