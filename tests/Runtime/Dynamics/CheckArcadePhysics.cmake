# Runs arcade headless for 60 frames on the level of data/physics-scene.txt
# and checks what its TriggerProbe wrote: the walker's controller capsule
# enters the zone at the first fixed step, the falling ball some frames later
# (it falls 2.75 m at 50 Hz), each once; and that no physics error was logged.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=... -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../Classes/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --frames 60 --size 320x480 --prefs ${WORK}/prefs.json)

string(REGEX MATCHALL "physics-probe [^\n]*" lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL 2)
    message(FATAL_ERROR "the probe wrote ${count} lines, not 2:\n${out}${err}")
endif()
list(GET lines 0 first)
list(GET lines 1 second)
if(NOT first MATCHES "^physics-probe enter Walker frame [01]$")
    message(FATAL_ERROR "first probe line: ${first}\n${out}${err}")
endif()
if(NOT second MATCHES "^physics-probe enter Ball frame ([0-9]+)$" OR CMAKE_MATCH_1 LESS 10)
    message(FATAL_ERROR "second probe line: ${second}\n${out}${err}")
endif()
foreach(text "illegal parameters" "could not be created" "Could not create actor" "Couldn't load physics")
    string(FIND "${out}${err}" "${text}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the run logged '${text}':\n${out}${err}")
    endif()
endforeach()
