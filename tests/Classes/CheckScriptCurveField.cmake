# Builds the Data folder of tests/data/curve-field-scene.txt, whose script
# component CurveProbe (Assets/CurveProbe.cs) has a curve field that its
# initializer gives two keys and the description three keys and a
# repeating post wrap mode. playerdata writes the field through the script
# curve transfer; in its Start the probe in arcade must see the description's
# keys and wrap mode (Loop is 2).
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --frames 30 --prefs ${WORK}/prefs.json)
string(REGEX MATCHALL "curve-probe [^\n]*" lines "${out}")
if(NOT lines STREQUAL "curve-probe keys 3 at1 2 post 2")
    message(FATAL_ERROR "the probe did not see the data file's curve ('${lines}'):\n${out}${err}")
endif()
