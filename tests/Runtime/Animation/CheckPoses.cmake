# Runs arcade headless on a simulated 60 Hz clock for 90 frames (1.5 s) on a
# Data folder built from pose-scene.txt and checks what PoseProbe wrote: the
# default clip moves the transform over several frames, ends at its last
# pose (2, 0, 0) once its second has passed and keeps it; the other clip,
# attached but not played, leaves the rotation alone.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DWORK=<folder> -DTEST_DATA=<ArcadeTestData.cmake>
include(${TEST_DATA})
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --frames 90 --frame-time 0.0166667
                 --size 320x480 --prefs ${WORK}/prefs.json)

string(REGEX MATCHALL "pose-probe [^\n]*" lines "${out}")
list(LENGTH lines count)
if(count LESS 80)
    message(FATAL_ERROR "the probe wrote ${count} poses:\n${out}${err}")
endif()
set(moving 0)
foreach(line IN LISTS lines)
    if(NOT line MATCHES "rotation 0.00000 0.00000 0.00000 1.00000$")
        message(FATAL_ERROR "the rotation changed, though Turn is not played: ${line}")
    endif()
    if(line MATCHES "position (0\\.[0-9]*[1-9][0-9]*|1\\.[0-9]+) 0.00000 0.00000")
        math(EXPR moving "${moving} + 1")
    endif()
endforeach()
if(moving LESS 30)
    string(REPLACE ";" "\n" text "${lines}")
    message(FATAL_ERROR "only ${moving} frames show the clip under way:\n${text}")
endif()
list(GET lines -1 last)
list(GET lines -20 later)
foreach(line IN ITEMS ${last} ${later})
    if(NOT line MATCHES "position 2.00000 0.00000 0.00000 ")
        string(REPLACE ";" "\n" text "${lines}")
        message(FATAL_ERROR "not at the clip's last pose after its length: ${line}\n${text}")
    endif()
endforeach()
