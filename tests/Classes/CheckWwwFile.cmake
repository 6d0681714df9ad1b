# Runs arcade headless on the level of tests/data/www-file-scene.txt and
# checks that WwwProbe's download of Data/mainData through a file URL
# finished with the file's bytes. The probe quits once the download is done;
# the frame limit is far beyond what a busy machine needs.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=... -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})
file(SIZE ${data}/mainData size)

run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --frames 3000 --size 320x480 --prefs ${WORK}/prefs.json)

string(REGEX MATCH "www-probe done [^\n]*" line "${out}")
if(NOT line STREQUAL "www-probe done bytes=${size} same=True error=none")
    message(FATAL_ERROR "the probe wrote '${line}', not the ${size} bytes of mainData:\n${out}${err}")
endif()
