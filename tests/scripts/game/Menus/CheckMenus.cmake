# The cabinet's pause panel in the running program: arcade headless on the
# menus fixture with the scripted input of tests/data/menus/<SCENARIO>.txt,
# checked by the probe's lines (tests/scripts/game/Menus/MenusProbe.cs):
#   pause   in the Cruzell cabinet at 960 x 640: the controller's pause opens
#           the main panel (mode 0); its screen-mode button opens the first
#           list, five rows at scale 1.2 (1.5 x 0.8) and 198 apart from
#           402.4, each with its icon at (-155, 4, -0.5), the stored mode
#           selected; a row's tap selects that mode (kept in the
#           preferences) and stores its label, NextFirstOption on the last
#           mode wraps to 0; the footer reopens the main panel; the
#           instruction button opens the second list, three rows at 1.5
#           and 247.5 apart from 254.5 with their thumbnails at
#           (-155, 4, -1); the first row's previous binding taps the last
#           row; the frame's confirm resumes the cabinet and closes the
#           panel; paused again, the exit button brings back the level
#           "Hall".
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DROM_SETS=... -DROLES=<a|b|...> -DROM_SOURCE=<build/roms/cruzell>
#   -DSCENE=<app.txt> -DSCENARIO=<name> -DINPUT=<file> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../ProbeLines.cmake)
set(PROBE menus-probe)
include(${ROM_SETS})
string(REPLACE "|" ";" ROLES "${ROLES}")
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/app/Data)
build_arcade_data(${SCENE} ${data})
duzad_install_rom_set(cruzell ${ROM_SOURCE} ${WORK} ROLES ${ROLES})
set(frames_pause 420)
run_test_program(arcade COMMAND ${ARCADE} --headless --frame-time 0.0166667 --size 960x640 --data ${data}
                                --prefs ${WORK}/prefs.json --input ${INPUT} --frames ${frames_${SCENARIO}}
                                --screenshots ${WORK}/shots)
set(all "${out}${err}")
file(WRITE ${WORK}/run.log "${all}")
probe_lines("${out}")

if(SCENARIO STREQUAL "pause")
    expect_texts("^level " "level Hall" "level cruzell" "level Hall")
    expect_texts("^panel " "panel closed" "panel open 0" "panel open 1" "panel open 0" "panel open 2" "panel closed"
                 "panel open 0")
    set(icon "icon -155.0,4.0,-0.5")
    set(thumb "thumbnail -155.0,4.0,-1.0")
    expect_texts("^row "
                 "row 0 y 402.4 scale 1.2 label Mode0 state 1 ${icon}"
                 "row 1 y 204.4 scale 1.2 label Mode1 state 0 ${icon}"
                 "row 2 y 6.4 scale 1.2 label Mode2 state 0 ${icon}"
                 "row 3 y -191.6 scale 1.2 label Mode3 state 0 ${icon}"
                 "row 4 y -389.6 scale 1.2 label Mode4 state 0 ${icon}"
                 "row 0 y 254.5 scale 1.5 label PageA state 1 ${thumb}"
                 "row 1 y 7.0 scale 1.5 label PageB state 0 ${thumb}"
                 "row 2 y -240.5 scale 1.5 label PageC state 0 ${thumb}")
    expect_texts("^binding " "binding 0 previous taps PageC")
    # Mode 4 chosen by its row, then wrapped to 0; page 2 by the binding;
    # paused by the controller, resumed by the confirm, paused again.
    expect_texts("^cabinet "
                 "cabinet mode 0 page 0 paused False" "cabinet mode 0 page 0 paused True"
                 "cabinet mode 4 page 0 paused True" "cabinet mode 0 page 0 paused True"
                 "cabinet mode 0 page 2 paused True" "cabinet mode 0 page 2 paused False"
                 "cabinet mode 0 page 2 paused True")
    expect_texts("^context " "context |" "context Mode0|" "context Mode4|" "context Mode4|PageA" "context Mode4|PageC")
    file(READ ${WORK}/prefs.json prefs)
    if(NOT prefs MATCHES "\"cruzell_screenmode\": {[^}]*\"value\": 0[^0-9]")
        message(FATAL_ERROR "${SCENARIO}: the preferences keep no screen mode 0 after the wrap:\n${prefs}")
    endif()
    # The confirm put a coin in; the exit logged its event and left through
    # the cover screen.
    foreach(line "cruzell_menu_second_option_confirm" "cruzell_menu_leaderboard")
        if(NOT all MATCHES "${line}")
            message(FATAL_ERROR "${SCENARIO}: no analytics line '${line}':\n${all}")
        endif()
    endforeach()
endif()
