# Runs arcade headless on the touch-stick level (tests/data/second-sticks-
# scene.txt) with the touches of second-sticks.txt and compares what
# StickProbe printed in the frames that matter:
# - the assembly was loaded from the Data folder's Managed folder and was
#   announced into the child domain;
# - taps: two within 0.3 s count 2, the window runs out, a third counts 1
#   (and a landing 0.17 s after it counts 2);
# - the thumb: 60 % right reads 0.5 and 15 % reads 0 through the dead band,
#   past the edge 1 with the picture held at its limit, at rest after;
# - the pad: a quarter of its width reads 0.5, a half 1 and farther still 1,
#   visible while held and faint at rest;
# - of two overlapping sticks the one tracked later holds the finger.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DINPUT=<touches> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SecondLanguageChecks.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})
run_test_program(arcade COMMAND ${ARCADE} --headless --data ${data} --size 320x480 --frames 130
                                --frame-time 0.0166667 --input ${INPUT} --prefs ${WORK}/prefs.json)
set(all "${out}${err}")

if(NOT all MATCHES "sl-probe assembly ${data}/Managed/ArcadeSecondLanguage.dll\n")
    message(FATAL_ERROR "the sticks' assembly was not loaded from ${data}/Managed:\n${all}")
endif()
if(NOT all MATCHES "Loading [^\n]*/Data/Managed/ArcadeSecondLanguage.dll into Duzad Child Domain\n")
    message(FATAL_ERROR "the assembly's load is not in the log:\n${all}")
endif()

# frame: thumb value, tally, holder, inset; pad value, holder, alpha;
# the overlapping pair's holders. Each new touch of the file is finger 0,
# as the one before it has lifted.
set(rest_pad "pad 0.00,0.00 held -1 alpha 0.025")
expect_probe_fields("sl-stick" "${all}" "thumb .* alpha [^ ]+"
    "10" "thumb 0.00,0.00 tally 1 held 0 inset 80.00,120.00 ${rest_pad}"
    "20" "thumb 0.00,0.00 tally 2 held 0 inset 80.00,120.00 ${rest_pad}"
    "40" "thumb 0.00,0.00 tally 0 held -1 inset 80.00,120.00 ${rest_pad}"
    "50" "thumb 0.00,0.00 tally 1 held 0 inset 80.00,120.00 ${rest_pad}"
    "62" "thumb 0.50,0.00 tally 2 held 0 inset 110.00,120.00 ${rest_pad}"
    "64" "thumb 0.00,0.00 tally 2 held 0 inset 87.50,120.00 ${rest_pad}"
    "66" "thumb 1.00,0.00 tally 2 held 0 inset 130.00,120.00 ${rest_pad}"
    "68" "thumb 0.00,0.00 tally 2 held -1 inset 80.00,120.00 ${rest_pad}"
    "80" "thumb 0.00,0.00 tally 0 held -1 inset 80.00,120.00 pad 0.00,0.00 held 0 alpha 0.150"
    "82" "thumb 0.00,0.00 tally 0 held -1 inset 80.00,120.00 pad 0.50,0.00 held 0 alpha 0.150"
    "84" "thumb 0.00,0.00 tally 0 held -1 inset 80.00,120.00 pad 1.00,0.00 held 0 alpha 0.150"
    "86" "thumb 0.00,0.00 tally 0 held -1 inset 80.00,120.00 pad 1.00,0.00 held 0 alpha 0.150"
    "88" "thumb 0.00,0.00 tally 0 held -1 inset 80.00,120.00 pad 1.00,0.33 held 0 alpha 0.150"
    "90" "thumb 0.00,0.00 tally 0 held -1 inset 80.00,120.00 ${rest_pad}")
expect_probe_fields("sl-stick" "${all}" "left -?[0-9]+ [^ ]+ right -?[0-9]+ [^ ]+"
    "101" "left -1 0.00,0.00 right 0 0.00,0.00"
    "121" "left 0 0.00,0.00 right -1 0.00,0.00")
