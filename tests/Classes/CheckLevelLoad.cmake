# Runs the arcade start-up and frame pump (arcade_level_load) on a Data
# folder with two levels, whose first level's script asks
# for the second to be added with Application.LoadLevelAsync in its second
# frame (see Assets/LifecycleProbe.cs, LevelLoadProbe), and checks what the
# script saw: the request gives an operation and the player is loading at
# once; in frames while it loads (the loading thread may be quick enough for
# none), isLoadingLevel is true and the operation is not done; then the
# operation is done with progress 1, the player no longer loading,
# the second level's object live beside the first level's, and the coroutine
# that yielded the operation resumes once. The load takes real time on the
# loading thread: the probe quits two frames after the resumption, and the
# frame limit is a bound only.
#   -DPROGRAM=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade_level_load COMMAND ${PROGRAM} ${data} 3000)

string(REGEX MATCHALL "level-probe [^\n]*" lines "${out}")
list(LENGTH lines count)
if(count LESS 4)
    message(FATAL_ERROR "too few probe lines:\n${out}${err}")
endif()
list(GET lines 0 first)
if(NOT first STREQUAL "level-probe requested True loading True")
    message(FATAL_ERROR "the request: '${first}'\n${out}${err}")
endif()

# Frames before the operation is done, then frames after.
set(loading 0)
set(done 0)
set(resumed 0)
foreach(line IN LISTS lines)
    if(line MATCHES "^level-probe frame [0-9]+ loading True progress [0-9.e-]+ done False second False first True$")
        if(done GREATER 0)
            message(FATAL_ERROR "loading again after the load was done: '${line}'\n${out}")
        endif()
        math(EXPR loading "${loading} + 1")
    elseif(line MATCHES "^level-probe frame [0-9]+ loading False progress 1 done True second True first True$")
        math(EXPR done "${done} + 1")
    elseif(line STREQUAL "level-probe resumed progress 1 done True")
        math(EXPR resumed "${resumed} + 1")
    elseif(NOT line STREQUAL first)
        message(FATAL_ERROR "an unexpected probe line: '${line}'\n${out}${err}")
    endif()
endforeach()
if(done LESS 1 OR NOT resumed EQUAL 1)
    string(REPLACE ";" "\n" seen "${lines}")
    message(FATAL_ERROR "loading frames ${loading}, done frames ${done}, resumed ${resumed}:\n${seen}\n${out}${err}")
endif()
