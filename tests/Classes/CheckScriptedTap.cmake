# Runs arcade headless for ten frames on a Data folder whose first level holds
# one game object with the script component TapProbe (Assets/TapProbe.cs),
# with the scripted input of tests/data/tap.txt, and checks what the script
# saw in each frame: one touch, finger 0, that begins on frame 3 at the
# file's (160, 240), moves on frame 4 to (170, 240) by (10, 0) and ends there
# on frame 5; no touch in the other frames. The view is 320 x 480 points, so
# the file's top-left y of 240 is 480 - 240 = 240 from the bottom as well.
# The engine's quit message reaches the script once, after frame 10.
# A file with a size line is scaled to the running view: at --size 960x640
# in landscape a touch at (120, 80) of a "size 240 160" file is seen at
# (480, 640 - 320);
# a size line after an event refuses the file (status 2, its line logged).
# The acceleration is (0, 0, 0) until the file's sample of frame 7; the
# device orientation of a headless run is 0 (unknown).
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DINPUT=<tap.txt> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --frames 10 --size 320x480 --input ${INPUT}
                                --prefs ${WORK}/prefs.json)

string(REGEX MATCHALL "tap-probe frame [^\n]*" lines "${out}")
set(still "accel 0,0,0 orientation 0")
set(tilted "accel 0.5,-1,0.25 orientation 0")
set(expected
    "tap-probe frame 1 ${still} touches 0"
    "tap-probe frame 2 ${still} touches 0"
    "tap-probe frame 3 ${still} touches 1 [id 0 phase 0 pos 160,240 delta 0,0]"
    "tap-probe frame 4 ${still} touches 1 [id 0 phase 1 pos 170,240 delta 10,0]"
    "tap-probe frame 5 ${still} touches 1 [id 0 phase 3 pos 170,240 delta 0,0]"
    "tap-probe frame 6 ${still} touches 0"
    "tap-probe frame 7 ${tilted} touches 0"
    "tap-probe frame 8 ${tilted} touches 0"
    "tap-probe frame 9 ${tilted} touches 0"
    "tap-probe frame 10 ${tilted} touches 0")
# The player's quit reaches the script once, after the last frame.
string(REGEX MATCHALL "tap-probe quit[^\n]*" quits "${out}")
if(NOT quits STREQUAL "tap-probe quit after frame 10")
    message(FATAL_ERROR "the script's quit lines: '${quits}'\n${out}${err}")
endif()
if(NOT lines STREQUAL expected)
    string(REPLACE ";" "\n" seen "${lines}")
    string(REPLACE ";" "\n" wanted "${expected}")
    message(FATAL_ERROR "the script saw:\n${seen}\nexpected:\n${wanted}\nfull output:\n${out}${err}")
endif()

# A file written for 240 x 160 points, run at 960 x 640 in landscape (the
# same scene shown in landscape left).
file(READ ${SCENE} scene)
string(REPLACE "object 1 PlayerSettings\n" "object 1 PlayerSettings\n    defaultScreenOrientation 3\n" scene "${scene}")
file(WRITE ${WORK}/landscape-scene.txt "${scene}")
build_arcade_data(${WORK}/landscape-scene.txt ${WORK}/landscape/Data)
# The touch comes once the screen has turned.
file(WRITE ${WORK}/sized.txt "# written for the small view\nsize 240 160\n10 touch begin 0 120 80\n12 touch end 0 120 80\n")
run_test_program(arcade COMMAND ${ARCADE} --headless --data ${WORK}/landscape/Data --frames 14 --size 960x640
                                --input ${WORK}/sized.txt --prefs ${WORK}/prefs.json)
string(REGEX MATCH "tap-probe frame [0-9]+ [^\n]*phase 0[^\n]*" first "${out}")
if(NOT first MATCHES "touches 1 \\[id 0 phase 0 pos 480,320 delta 0,0\\]$")
    message(FATAL_ERROR "the sized file's touch was seen as: '${first}'\n${out}${err}")
endif()

file(WRITE ${WORK}/late-size.txt "1 touch begin 0 120 80\nsize 240 160\n")
execute_process(COMMAND ${ARCADE} --headless --data ${data} --frames 2 --input ${WORK}/late-size.txt
                        --prefs ${WORK}/prefs.json
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 2 OR NOT "${out}${err}" MATCHES "late-size.txt is refused, line 2: the size line must come before the first event")
    message(FATAL_ERROR "a size line after an event gave status ${status}:\n${out}${err}")
endif()
