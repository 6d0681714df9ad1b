# Runs arcade headless on a Data folder with two levels,
# whose first level's script LevelYield (Assets/LevelYield.cs) yields
# Application.LoadLevelAsync(1) in a coroutine, and checks what it wrote:
# the request gives an operation and the player is loading; the coroutine
# resumes once, in a later frame, when the load is done: level 1 loaded, the
# second level's object found and the first level's gone (the script's own
# object is kept across the load). The load runs on the loading thread and
# takes real time: the script quits once it resumed, and the frame limit is
# a bound only.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=... -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --frames 3000 --size 320x480 --prefs ${WORK}/prefs.json)

string(REGEX MATCHALL "level-yield [^\n]*" lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL 2)
    message(FATAL_ERROR "expected two lines of the script, got:\n${lines}\n${out}${err}")
endif()
list(GET lines 0 asked)
list(GET lines 1 resumed)
if(NOT asked STREQUAL "level-yield asked True loading True")
    message(FATAL_ERROR "the request: '${asked}'\n${out}${err}")
endif()
# isLoadingLevel is not checked there: the loading thread lets go of the
# preload manager's perform lock a moment after it hands the finished load
# back, so it may still read true at that point.
if(NOT resumed MATCHES "^level-yield resumed in frame ([0-9]+) level 1 loading (True|False) second True first False$")
    message(FATAL_ERROR "the resumption: '${resumed}'\n${out}${err}")
endif()
if(CMAKE_MATCH_1 LESS 2)
    message(FATAL_ERROR "resumed in frame ${CMAKE_MATCH_1}, before the load was asked for\n${out}")
endif()
