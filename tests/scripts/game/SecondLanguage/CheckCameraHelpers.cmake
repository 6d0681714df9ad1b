# Runs arcade headless on the camera and motion helpers' level (tests/data/
# second-camera-helpers-scene.txt), tilted by second-camera-helpers.txt,
# and compares the probe's lines (zooms as requested/goal/applied):
# - an obstacle on layer 0 pulls the zoom camera in to one unit past where
#   the line from the eye point hits it; on layers 2 and 8 it never does;
# - a requested zoom of 8 is held to the ceiling 5, a larger goal is taken
#   at once, a smaller one approached over about a second;
# - the yaw clamp to [-30, 30] keeps 20 and snaps 50 and -50 to the limits;
# - the planar follower reaches its leader in x and y and keeps its z; the
#   transform follower copies place and heading;
# - the tilt x = 0.5 pushes the ball along +z; a kinematic ball moved along
#   +x turns about z the negative way, a quarter turn per quarter of its
#   circumference, a whole turn over the whole circumference.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DINPUT=<tilt> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SecondLanguageChecks.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})
run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --size 160x120 --frames 200
                                --frame-time 0.0166667 --input ${INPUT} --prefs ${WORK}/prefs.json)
set(all "${out}${err}")

set(p "sl-camera")
expect_probe_fields(${p} "${all}" "ZoomA [^/]+/[^/]+"
    "3" "ZoomA 4.00/2.50"
    "200" "ZoomA 4.00/2.50")
expect_probe_fields(${p} "${all}" "ZoomB [^ ]+ ZoomC [^ ]+"
    "200" "ZoomB 4.00/4.00/4.00 ZoomC 4.00/4.00/4.00")
expect_probe_fields(${p} "${all}" "ZoomD [^ ]+"
    "10" "ZoomD 0.00/0.00/0.00"
    "11" "ZoomD 5.00/5.00/5.00"
    "20" "ZoomD 5.00/5.00/5.00")
# The smaller goal: barely moved after one frame, about half way after a
# second, there after three.
string(REGEX MATCH "${p} frame 200 ZoomA [^/]+/[^/]+/([^ ]+)" line "${all}")
set(applied "${CMAKE_MATCH_1}")
if(NOT applied MATCHES "^2\\.5[0-9]$")
    message(FATAL_ERROR "ZoomA has not come in to 2.5 after 200 frames: '${applied}'\n${all}")
endif()
foreach(row "21;^(4\\.9[0-9]|5\\.00)$" "80;^2\\.[0-9]+$" "200;^1\\.0[0-9]$")
    list(GET row 0 frame)
    list(GET row 1 pattern)
    string(REGEX MATCH "${p} frame ${frame} [^\n]* ZoomD 1\\.00/1\\.00/([^ ]+)" line "${all}")
    set(applied "${CMAKE_MATCH_1}")
    if(NOT applied MATCHES "${pattern}")
        message(FATAL_ERROR "frame ${frame}: ZoomD applied '${applied}' (${line}), expected ${pattern}\n${all}")
    endif()
endforeach()
expect_probe_fields(${p} "${all}" "yaw [^ ]+"
    "31" "yaw 20.00"
    "33" "yaw 30.00"
    "35" "yaw 330.00")
expect_probe_fields(${p} "${all}" "copier [^ ]+ heading [^ ]+"
    "5" "copier 3.00,2.00,7.00 heading 1.00,0.00,0.00")
# The planar follower on its way and arrived, never off z = 0.
string(REGEX MATCHALL "follower [^ ]+,[^ ,]+ " places "${all}")
list(FILTER places EXCLUDE REGEX ",0\\.00 $")
if(places)
    message(FATAL_ERROR "the planar follower left z = 0: ${places}")
endif()
expect_probe_fields(${p} "${all}" "follower [^ ]+ copier [^ ]+ heading [^ ]+"
    "120" "follower 3.00,2.00,0.00 copier 3.00,2.00,7.00 heading 1.00,0.00,0.00")
string(REGEX MATCH "${p} frame 30 [^\n]* push ([^ ]+) velocity ([^,]+),[^,]+,([^ \n]+)" line "${all}")
set(push "${CMAKE_MATCH_1}")
set(vx "${CMAKE_MATCH_2}")
set(vz "${CMAKE_MATCH_3}")
if(NOT push STREQUAL "0.00,0.00,0.50" OR NOT vx STREQUAL "0.00" OR NOT vz MATCHES "^[0-9]+\\.[0-9]+$" OR vz STREQUAL "0.00")
    message(FATAL_ERROR "the tilted ball is not pushed along +z: ${line}\n${all}")
endif()
# The roller's x axis before the moves of frames 40, 42, 44, 46 and 48.
expect_probe_lines("sl-roll" "${all}"
    "40" "right 1.00,0.00,0.00"
    "42" "right 0.00,-1.00,0.00"
    "44" "right -1.00,0.00,0.00"
    "46" "right 0.00,1.00,0.00"
    "48" "right 1.00,0.00,0.00")
