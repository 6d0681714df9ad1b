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
#   helpers43, helpers32, helpers169   at 768 x 1024, 960 x 640 and
#           1136 x 640: the list builders, the width probe, the scaler, the
#           stop directory, the main menu's order, the busy indicator, the
#           count-up and points labels, the camera-sound controls and the
#           hall's ScreenTen, made by the probe (MenuChecks.cs); helpers43
#           also calls every logging wrapper against its analytics event,
#           reads the game-service views and the music picker's plug-in
#           calls (the stand-ins' record), and opens the cabinet panel's
#           modes 3 to 5, its scroll list, highlight and fit, and the
#           second-list relays on the Cruzell cabinet's level.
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
set(size_pause 960x640)
foreach(helpers helpers43:768x1024:640 helpers32:960x640:420 helpers169:1136x640:420)
    string(REPLACE ":" ";" helpers "${helpers}")
    list(GET helpers 0 name)
    list(GET helpers 1 size_${name})
    list(GET helpers 2 frames_${name})
endforeach()
run_test_program(arcade COMMAND ${CMAKE_COMMAND} -E env DUZAD_PLUGIN_RECORD=${WORK}/plugins.jsonl ${ARCADE} --headless --frame-time 0.0166667 --size ${size_${SCENARIO}} --data ${data}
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

# The menu scripts' checks of MenuChecks. The widths and text scales follow
# the screen class: 750 and 0.75 on 4:3, 675 and 0.6666667 on 3:2, 575 and
# 0.6666667 on 16:9 (portrait); in landscape 750 and 1 everywhere.
if(SCENARIO MATCHES "^helpers")
    set(rgba "RGBA(1.000, 0.000, 0.500, 1.000)Alpha<newline>")
    if(SCENARIO STREQUAL "helpers43")
        set(width 750.0)
        set(size 7.5)
        set(portrait 0.75,0.75,1.0)
    elseif(SCENARIO STREQUAL "helpers32")
        set(width 675.0)
        set(size 6.667)
        set(portrait 0.667,0.667,1.0)
    else()
        set(width 575.0)
        set(size 6.667)
        set(portrait 0.667,0.667,1.0)
    endif()
    expect_texts("^textlist "
                 "textlist portrait width ${width} count 1 max ${width} size 10.0 text ${rgba} box ${width},0.0 centred True"
                 "textlist landscape width 750.0 count 1 max 750.0 size 10.0 text ${rgba} box 750.0,0.0 centred True")
    # The hall's ScreenTen (made in landscape) with its list filled at once.
    expect_texts("^screenten "
                 "screenten ScreenTen(Clone) count 1 max 750.0 size 10.0 text ${rgba} box 750.0,0.0 centred True")
    # Both anchors at the screen's edges; on the fixture's perspective camera
    # at depth 0 they meet, so the list is the margin narrower than nothing.
    expect_texts("^widthprobe "
                 "widthprobe anchors LeftAnchor,RightAnchor margin 262.0 box True,20.0,3.0 count 1 max -262.0 size ${size} text ${rgba} box -262.0,0.0 centred True")
    expect_texts("^scaler "
                 "scaler classes portrait ${portrait}" "scaler classes landscape 1.0,1.0,1.0"
                 "scaler plain 2.0,2.0,2.0 placed True")
    set(icon "-135.0,3.55,-1.0")
    expect_texts("^stops "
                 "stops spacer spacer spacer First Stop|StopA|${icon} Second Stop|StopB|${icon} spacer spacer spacer")
    set(entries "MenuItem1 MenuItem2 MenuItem3 MenuItem4 MenuItem5 MenuItem6 MenuItem7")
    expect_texts("^mainmenu "
                 "mainmenu Idle spacer spacer MenuItem0 ${entries} spacer"
                 "mainmenu Guided spacer spacer ${entries} MenuItem0 spacer")
    # -60 degrees a second for 0.65 s.
    expect_texts("^busy " "busy Loading|Loading.|Loading..|Loading...|Loading....|Loading|Loading. spinner 321.0")
    expect_texts("^countup " "countup steps True rising True ends 1000 text 42 pts")
    expect_texts("^points "
                 "points first 4321 settled True" "points scrambled True wrong 0 settles True shows 123456"
                 "points disabled settled True")
    expect_texts("^sound "
                 "sound SoundButton press 2 plays press invokes 1"
                 "sound SoundButton release 5 plays - invokes 0"
                 "sound SoundButton release-outside 2 plays release invokes 0"
                 "sound SoundButton press 2 plays press invokes 1"
                 "sound SoundButton anywhere release-outside 2 plays release invokes 1"
                 "sound SoundButton tap 2 plays tap invokes 1"
                 "sound SoundButton active-only press 3 plays press invokes 0"
                 "sound SoundButton active-only release 3 plays - invokes 0"
                 "sound SoundListButton press plays press invokes 0"
                 "sound SoundListButton tap moved 5 plays tap invokes 1"
                 "sound SoundListButton press plays press invokes 0"
                 "sound SoundListButton tap moved 25 plays release invokes 0"
                 "sound SoundToggle tap plays tap invokes 1 toggle state 1")
    expect_texts("^helpers " "helpers done")
endif()
if(SCENARIO STREQUAL "helpers43")
    # Every logging wrapper logs its own event (the probe names any other).
    expect_texts("^wrapper" "wrappers all match")
    # The game-service views through the listener: the cabinet board (no
    # panel: an empty key name), the achievements, the point total's board,
    # every board, ... with time scope 1.
    set(total "ShowLeaderboard 1 arcade.totalpoints")
    expect_texts("^views "
                 "views ShowLeaderboard 1 arcade.board._best|ShowAchievements|${total}|ShowLeaderboards 1|ShowAchievements|${total}|${total}|${total}|ShowAchievements")
    # The music picker of the device's own player, repeating all and not
    # shuffling.
    file(STRINGS ${WORK}/plugins.jsonl record REGEX "_musicLibrary(UseApplicationPlayer|ShowPicker|SetRepeat|SetShuffle)")
    string(REPLACE ";" "|" record "${record}")
    set(wanted [[{"arguments":["0"],"name":"_musicLibraryUseApplicationPlayer"}|{"arguments":[],"name":"_musicLibraryShowPicker"}|{"arguments":["3"],"name":"_musicLibrarySetRepeat"}|{"arguments":["0"],"name":"_musicLibrarySetShuffle"}]])
    if(NOT record STREQUAL wanted)
        message(FATAL_ERROR "${SCENARIO}: the music picker's plug-in calls are\n${record}\nnot\n${wanted}")
    endif()
    expect_texts("^menupanel "
                 "menupanel info unset open False mode 3 errors 1"
                 "menupanel info open True mode 3 root InfoScreen(Clone) at 0.0,0.0,0.0 button LogReopenMainA"
                 "menupanel cabinet-info open True mode 4 root Cabinet Info(Clone) at 0.0,0.0,0.0 from manager True"
                 "menupanel extra unset open False mode 5 errors 1"
                 "menupanel extra open True mode 5 root ExtraScreen(Clone) at 1.0,2.0,3.0"
                 "menupanel scroll 9:1/0/True 9:2/1/True 9:3/2/True 1:4/1/True -4:5/0/True"
                 "menupanel highlight 1.5,1.5,1.5"
                 "menupanel other open True mode 0"
                 "menupanel closed open False mode 0 selected True"
                 "menupanel fit landscape 1.0,1.0,1.0 portrait 0.5,0.5,0.5"
                 "menupanel relays A3:3 A1:1 B2:2 B0:0 plain:0 errors 0")
endif()
