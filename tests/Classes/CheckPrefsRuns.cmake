# Runs arcade headless twice on a Data folder built from
# tests/data/prefs-scene.txt (script in Assets/PrefsProbe.cs) with the same
# --prefs file: the first run stores "k" = "x" with PlayerPrefs.SetString and
# Save, the second reads "x" back, and GetInt of the string key gives its
# default. What the scripts store while the player shuts down is in the file
# after the exit: the value the quit handler saves and the count of exits the
# destroy handler keeps without saving (one after the first run, two after the
# second).
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

function(probe_line run expected)
    run_test_program("arcade run ${run}" WORKING_DIRECTORY ${WORK}
        COMMAND ${ARCADE} --headless --data ${data} --frames 5 --prefs ${WORK}/prefs.json)
    string(REGEX MATCHALL "prefs-probe [^\n]*" lines "${out}")
    if(NOT lines STREQUAL expected)
        message(FATAL_ERROR "run ${run}: the probe wrote \"${lines}\", not \"${expected}\":\n${out}${err}")
    endif()
endfunction()

probe_line(1 "prefs-probe stored")
if(NOT EXISTS ${WORK}/prefs.json)
    message(FATAL_ERROR "the first run left no preferences file")
endif()
probe_line(2 "prefs-probe read 'x' int 7 quit 'q' exits 1")
probe_line(3 "prefs-probe read 'x' int 7 quit 'q' exits 2")
