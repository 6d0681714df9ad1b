# Runs arcade headless for six frames on a Data folder whose level holds the
# game object "Demo" with the script component InterfaceDemo
# (Assets/InterfaceDemo.cs) and checks what the script wrote, in order: the
# default game object name, the clone of a clone's name, a destroyed object
# not yet null right after Destroy and null a frame later, then the message
# and result code of the engine exception of InvokeRepeating with a negative
# rate, no operation for a level the build does not have (with the engine's
# message, the name given with index -1), and a coroutine waiting on a
# user-authorization request that resumes once, at the answer in frame 4.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=... -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
# The game keeps its game-service store under the persistent data folder:
# each run gets one of its own, so no earlier run's achievements count.
set(ENV{XDG_DATA_HOME} ${WORK}/home)
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --frames 6 --size 320x480 --prefs ${WORK}/prefs.json)

string(REGEX MATCHALL "interface-demo [^\n]*" lines "${out}")
set(expected
    "interface-demo New Game Object"
    "interface-demo Coin(Clone)(Clone)"
    "interface-demo False"
    "interface-demo True"
    "interface-demo Invoke repeat rate has to be larger than 0.00001F)"
    "interface-demo -2147467261"
    "interface-demo missing level True"
    "interface-demo asked True"
    "interface-demo answered in frame 4 granted True")
string(FIND "${out}" "Level 'nope' (-1) couldn't be loaded because it has not been added to the build settings.\nTo add a level to the build settings use the menu File->Build Settings..." at)
if(at EQUAL -1)
    message(FATAL_ERROR "no build-settings message for the missing level:\n${out}${err}")
endif()
if(NOT lines STREQUAL expected)
    string(REPLACE ";" "\n" seen "${lines}")
    string(REPLACE ";" "\n" wanted "${expected}")
    message(FATAL_ERROR "the script wrote:\n${seen}\nexpected:\n${wanted}\nfull output:\n${out}${err}")
endif()
