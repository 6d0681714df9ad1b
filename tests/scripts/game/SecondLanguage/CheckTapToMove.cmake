# Runs arcade headless on the TapToMoveDriver level (tests/data/second-tap-
# driver-scene.txt) with the touches of second-tap-driver.txt and compares
# the probe's lines (gesture state: 0 no touch, 1 one finger, 2 steering,
# 3 two fingers, 4 pinching):
# - the character starts at the spawn point; a tap at x = 3 steers and sets
#   the target there, and the character walks to within a unit of it;
# - a tap some 0.8 units from the character sets no new target;
# - a finger is still one finger after 10 frames and steers after 20, and
#   the point under it becomes the target;
# - two fingers spreading level stay two fingers until the spread has
#   grown by more than the threshold (10 points) and pinch from then on,
#   each frame asking 2 points x gain 3 x 1/60 s = 0.1 more zoom.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DINPUT=<touches> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SecondLanguageChecks.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})
run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --size 320x320 --frames 165
                                --frame-time 0.0166667 --input ${INPUT} --prefs ${WORK}/prefs.json)
set(all "${out}${err}")

set(state "state [0-9]+")
set(target "target [^ ]+")
expect_probe_fields("sl-tap" "${all}" "at [^ ]+" "1" "at 0.00,0.00")
expect_probe_fields("sl-tap" "${all}" "${state} ${target}"
    "11" "state 1 target 0.00,0.00,0.00"
    "12" "state 2 target 3.00,0.00,0.00"
    "72" "state 2 target 3.00,0.00,0.00"
    "110" "state 1 target 3.00,0.00,0.00"
    "120" "state 2 target -2.00,0.00,0.00"
    "150" "state 3 target -2.00,0.00,0.00"
    "155" "state 3 target -2.00,0.00,0.00"
    "156" "state 4 target -2.00,0.00,0.00"
    "162" "state 0 target -2.00,0.00,0.00")
expect_probe_fields("sl-tap" "${all}" "zoom [^ ]+"
    "155" "zoom 0.00"
    "156" "zoom 0.10"
    "160" "zoom 0.50")
# Arrived: within a unit of x = 3 (and no farther than one frame's step).
string(REGEX MATCH "sl-tap frame 69 [^\n]* at ([^,]+),([^\n]+)" line "${all}")
set(x "${CMAKE_MATCH_1}")
set(z "${CMAKE_MATCH_2}")
if(NOT x MATCHES "^2\\.0[0-5]$" OR NOT z STREQUAL "0.00")
    message(FATAL_ERROR "the character did not stop a unit short of x = 3: '${line}'\n${all}")
endif()
