# The demo hall in the running program: the real `playerdata demo` on a copy
# of data/ whose description adds the tour probe (HallTourProbe.cs) and the
# sound clock (HallSoundClock.cs) to the hall, the build's ROM sets beside it, then arcade headless at 240 x 160 on
# a fixed frame time with a scripted-input file, checked by the probe's lines
# and the screenshots' goldens (tests/data/hall/golden, flat-region
# tolerance 2):
#   walk      the demo tour (data/hall/tour.txt): the intro, the title, the
#             main menu, the hall in Guided at stop 8 with the demo feed's
#             news popup, closed by its button; a drag turns the rig
#             and it springs back within 0.5 s; the previous-stop button
#             reaches stop 7 with one HallEvent, the pop-up's play button
#             loads "tromplex" on the next frame; the coin, start and held
#             button end in a game over with a score above 0; the frames the
#             tour names match their goldens and the game in play differs
#             from the attract picture on more than 5 % of the screen; the
#             cabinet's pause panel (the controller's pause button) exits to
#             the hall at stop 7; the rolled-ball lane of stop 13 and the
#             physics table of stop 16 are chosen and started by their
#             stops' buttons, the lane played to its reported result and
#             the table's paddle moved by a drag (as the air-hockey
#             table's is at stop 14); the total in the preferences is what
#             the logged results give; the view-mode button frees the walker
#             for the free walk (also from a stop only browsed) and locks it
#             again, and W, S, A, D and the left arrow walk and turn the
#             rig, W and S into the physics table's trigger zone and out
#             again (its pop-up shown once, event 37); the media wall of
#             stop 17 shows the feed's pictures on its news panels, a tap on
#             one reports it and a tap on the jukebox opens the music
#             picker, which comes back cancelled; the next-stop button goes
#             on round the ring to stop 6, so every stop is reached; back
#             round the ring by the previous-stop button, every other
#             cabinet is entered by its play button (its screen matches its
#             golden 120 frames later), played by the letters of its own
#             program run to its game over and left by its pause panel's
#             exit, back at its stop with its pop-up; the pool table is
#             played to its clean end's result, the air-hockey table to the
#             player's win by seven goals to none, the physics table too,
#             and the basketball hoop to a basket and the end of its clock;
#             back at stop 7 the Menu button opens the main menu, whose
#             items reach every screen, each with its caption and drawn
#             over the hall's picture, the game service's achievements and
#             leaderboards (each closed by its button) and the music
#             picker; a cabinet's pause panel opens its facts, the
#             cabinet information and its controls; the cabinets screen's
#             first row takes the hall to stop 0 (expect_tour_menus);
#             the stations' and panels' events are read from the plug-in
#             stand-ins' record (DUZAD_PLUGIN_RECORD), since the application
#             controller turns the analytics echo off; the tour's WAV
#             (DUZAD_AUDIO_WAV, the hall's music left out) hears every
#             cabinet played while it runs and none while its pause panel is
#             open (expect_tour_sound)
#   make_run  tools/run-player.sh headless into folders of its own: exit 0,
#             the tour's frames match the walk goldens and its sound
#             (DUZAD_AUDIO_WAV=tour.wav) is in the screenshot folder
#   window    the same tour through the SDL2 window back end under
#             xvfb-run: the same goldens
#   music     the real clock for 720 frames with the audio kit's WAV output:
#             the last 3 s, under the title, are not silent (above -40 dBFS)
#   -DARCADE=... -DPLAYERDATA=... -DPROBE_DLL=... -DSOURCE=<source folder>
#   -DROMS=<the build's Documents/Roms> -DCOMPARE=gfx_png_compare
#   -DCHANGED=gfx_png_changed -DRMS=hall_wav_rms -DOUTPUT=<test-output>
#   -DSCENARIO=<name> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../ProbeLines.cmake)
set(PROBE tour-probe)
file(REMOVE_RECURSE ${WORK})
# The game keeps its game-service store under the persistent data folder
# and the news feed's pictures under the caches folder: each run gets both
# of its own, so no earlier run's achievements or pictures count. The
# network counts as there, whatever the machine's interfaces say, so the
# demo feed's file addresses are fetched and the cross-promotion views show.
set(ENV{XDG_DATA_HOME} ${WORK}/home)
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)
set(ENV{DUZAD_REACHABILITY} 2)
set(golden ${SOURCE}/tests/data/hall/golden)
set(tour ${SOURCE}/data/hall/tour.txt)

# fail(<why>): the test fails with the probe's lines.
macro(fail why)
    if(DEFINED all)
        file(WRITE ${WORK}/arcade.log "${all}")
    endif()
    message(FATAL_ERROR "${SCENARIO}: ${why}\nthe probe saw:\n${seen}")
endmacro()

# prepare_demo([NO_HALL_MUSIC]): the demo's data with the probe, and the ROM
# sets two levels above it. NO_HALL_MUSIC leaves the hall's music clip out:
# the hall controller, which outlives the levels, keeps its music playing in
# the cabinet levels, where it would cover whether a cabinet's own sounds
# are silent.
function(prepare_demo)
    cmake_parse_arguments(PARSE_ARGV 0 arg "NO_HALL_MUSIC" "" "")
    file(COPY ${SOURCE}/data DESTINATION ${WORK}/src)
    set(description ${WORK}/src/data/hall/demo.txt)
    file(READ ${description} text)
    if(arg_NO_HALL_MUSIC)
        string(REGEX REPLACE "\n    hallMusic @[^\n]*" "" quiet "${text}")
        if(quiet STREQUAL text)
            message(FATAL_ERROR "the demo's hall controller names no hallMusic")
        endif()
        set(text "${quiet}")
    endif()
    build_probed_demo(${description} "${text}" HallTourProbe.dll 4900 HallTourProbe HallSoundClock)
endfunction()

# last_frame(<input file> <variable>): the frame of the file's last line.
function(last_frame file variable)
    file(STRINGS ${file} lines REGEX "^[0-9]+ ")
    list(GET lines -1 line)
    string(REGEX MATCH "^[0-9]+" frame "${line}")
    set(${variable} ${frame} PARENT_SCOPE)
endfunction()

# The whole tour runs for several minutes on a loaded machine, so each run's
# bound stays below ctest's own only.
set(tour_timeout 1100)
# play(<input> [<extra arcade arguments>...]): arcade headless on the probed
# demo; sets all, lines and seen.
macro(play input)
    last_frame(${input} last)
    math(EXPR frames "${last} + 120")
    execute_process(COMMAND ${ARCADE} --headless --frame-time 0.0166667 --size 240x160 --data ${WORK}/app/Data
                            --prefs ${WORK}/prefs.json --input ${input} --frames ${frames} --screenshots ${WORK}/shots
                            ${ARGN}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${tour_timeout})
    set(all "${out}${err}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "arcade exited with ${status}:\n${all}")
    endif()
    probe_lines("${out}")
    if(all MATCHES "Exception")
        fail("a script raised:\n${all}")
    endif()
endmacro()

# expect_frame(<shots> <frame> <golden name>): the screenshot against its golden.
function(expect_frame shots frame name)
    screenshot_path(${shots} ${frame} shot)
    if(NOT EXISTS ${shot})
        fail("no screenshot of frame ${frame}")
    endif()
    execute_process(COMMAND ${COMPARE} ${shot} ${golden}/${name}.png 2 ${OUTPUT}/hall-${SCENARIO}-${name}
        RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        fail("frame ${frame} does not match the golden ${name}.png:\n${err}")
    endif()
endfunction()

# The tour's named frames: the catalogue's failure alert over the intro,
# the title over the swaying hall, the news popup
# over the hall, the hall at stop 8 with its pop-up, stop 7 with its pop-up,
# the cabinet's attract picture,
# the cabinet in play, its points toast in place 3 s after the game over,
# the hall again after the pause panel's exit, and the
# basketball and air-hockey stations further round the ring, the
# air-hockey game started there, the physics table of stop 16 in play, and
# the rolled-ball lane's score and balls left in a game, the physics
# table's goal counts, the hall from where the free walk's keys took the
# walker, the media
# wall's news panels, and stop 6 at the end of the round; on the way back
# round the ring, each cabinet's attract picture 120 frames after its play
# button (the pictures its own stop's play button shows), the pool table and
# both air-hockey tables at the end of their games, the basketball hoop's
# score and clock in a game and when its clock has run out; then the menus: the main menu, the news, the
# collection and its showpiece in the item viewer, the cabinets, how to
# play, the game service's achievements and leaderboards, a cabinet's pause
# panel showing its facts, the arcade's cabinet information and its
# controls, and stop 0, reached by the cabinets screen's first row; then the
# product list off the network under the failure's alert and empty, on the
# network with its products and scrolled, stop 0 again with the
# promotion's shield and like view, and its cabinet turned by the Spin button.
set(tour_frames 60 360 600 720 1080 1260 1440 1800 2040 2820 3180 3960 4680 6300 6840 7140 8400
                8580 9420 10260 11100 11940 12780 13620 16440 19200 21240 23040 24780 31860 32400 33240 34080
                34920 35940 36060 36300 36420 36780 37020 37260 37620 38280 38460 38640 39300
                39600 39720 39900 40020 40380 40620)
set(tour_names tour-alert tour-title tour-news tour-stop8 tour-stop7 tour-attract tour-play tour-points tour-back
               tour-basketball tour-airhockey tour-hockey tour-rolledball tour-physics tour-walk tour-media tour-stop6
               cabinet-stakewell cabinet-plumora cabinet-dunvarra2 cabinet-dunvarra cabinet-orbalon
               cabinet-hoopstrel cabinet-cruzell tour-pool tour-hockey-end tour-physics-score tour-physics-end
               tour-basketball-clock tour-basketball-end cabinet-mazewick
               cabinet-blastmere cabinet-roadvane cabinet-frothbar
               menu-main menu-news menu-collection menu-viewer menu-cabinets menu-howto menu-achievements
               menu-leaderboards pause-facts pause-about pause-controls tour-stop0
               promo-failure promo-empty promo-list promo-scrolled tour-stop0-promo tour-spin)
# The tour's menus (from file frame 35840): each screen with its caption and
# the first of its texts, drawn (differing from the hall's picture at stop
# 7, frame 37920, on more than half the view); the game service's
# achievements and leaderboards, each closed by its button; the cabinet's
# pause panel opening its facts, the cabinet information and its controls,
# each with its caption and its way back.
macro(expect_tour_menus)
    set(screens)
    foreach(line ${lines})
        if(line MATCHES "^tour-probe frame ([0-9]+) screen ([A-Za-z]+) texts ([^|]*)" AND CMAKE_MATCH_1 GREATER 35800)
            list(APPEND screens "${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
        endif()
    endforeach()
    set(menu "MainMenu MAIN MENU")
    set(hall "GuidedHall Best 1790")
    set(expected_screens "${menu}" "News NEWS" "${menu}" "ScreenSix COLLECTION" "ItemViewer SHOWPIECE"
                         "ScreenSix COLLECTION" "${menu}" "ScreenNine CABINETS" "${menu}" "ScreenTen HOW TO PLAY"
                         "${menu}" "${hall}" "${hall}" "${menu}" "ScreenNine CABINETS" "GuidedHall Best 3000"
                         "${menu}" "ScreenNine CABINETS" "GuidedHall Best 3000")
    if(NOT screens STREQUAL "${expected_screens}")
        fail("the menus' screens and captions were '${screens}', not '${expected_screens}'")
    endif()
    # The main menu outside the idle view lists the news first; the
    # collection shows the player's total and its first showpiece titled.
    texts("^screen (MainMenu|ScreenSix) " menus)
    if(NOT menus MATCHES "screen MainMenu texts MAIN MENU\\|More games\\|News\\|Collection\\|Cabinets\\|How to Play"
       OR NOT menus MATCHES "screen ScreenSix texts COLLECTION\\|Points\\|[1-9][0-9]*\\|Back\\|Golden Trophy")
        fail("the main menu or the collection did not read as it should: ${menus}")
    endif()
    expect_texts("^service " "service view achievements" "service dismissed -1" "service view leaderboards"
                 "service dismissed 1")
    set(pauses)
    foreach(line ${lines})
        if(line MATCHES "^tour-probe frame ([0-9]+) (pause (open [0-9]|closed))" AND CMAKE_MATCH_1 GREATER 37900)
            list(APPEND pauses "${CMAKE_MATCH_2}")
        endif()
    endforeach()
    set(expected_pauses "pause closed" "pause open 0" "pause open 3" "pause open 0" "pause open 4" "pause open 0"
                        "pause open 5" "pause open 0")
    if(NOT pauses STREQUAL "${expected_pauses}")
        fail("the cabinet's pause panel went '${pauses}', not '${expected_pauses}'")
    endif()
    texts("^pause open " opened)
    foreach(caption "0 texts Resume\\|Screen mode\\|How to play\\|Exit to hall\\|Facts\\|About"
                    "3 texts TROMPLEX\\|Cabinet 8 of the arcade" "4 texts .*ABOUT THE ARCADE" "5 texts CONTROLS\\|")
        if(NOT opened MATCHES "pause open ${caption}")
            fail("no pause panel read 'pause open ${caption}': ${opened}")
        endif()
    endforeach()
    foreach(frame 35940 36060 36300 36420 36780 37020 37260 37620 38280 38460 38640)
        screenshot_path(${WORK}/shots ${frame} menu_shot)
        screenshot_path(${WORK}/shots 37920 hall_shot)
        execute_process(COMMAND ${CHANGED} ${menu_shot} ${hall_shot} 0 0 240 160 16
            RESULT_VARIABLE status OUTPUT_VARIABLE share ERROR_VARIABLE err)
        string(STRIP "${share}" share)
        if(NOT status EQUAL 0 OR share LESS_EQUAL 50)
            fail("frame ${frame} differs from the hall's picture on ${share} % of the view only${err}")
        endif()
    endforeach()
endmacro()

# The tour's cross-promotion (the arcade's notes of the module's views and
# catalogue): off the network for the start, the catalogue's first fetch
# fails; at the tour's end, off the network again, the main menu's
# more-games button presents the product list, which stays empty, and is
# closed by its done button; back on the network it presents the demo
# catalogue's two sections, a drag scrolls it by 80 points and its done
# button closes it; the tap on the like view at stop 0 opens the maker's
# page (logged only, headless).
macro(expect_tour_promotion)
    string(REGEX MATCHALL "scripted input: network (off|on)" switches "${all}")
    if(NOT switches STREQUAL "scripted input: network off;scripted input: network on;scripted input: network off;scripted input: network on")
        fail("the tour's network went '${switches}'")
    endif()
    string(REGEX MATCHALL "Cross-promotion: [0-9]+ categories" loads "${all}")
    if(NOT loads STREQUAL "Cross-promotion: 2 categories")
        fail("the demo catalogue was loaded '${loads}' times, not once at the second opening")
    endif()
    # The views' notes end with the list's state; consecutive notes of one
    # state (the shield or the like view changed) count once.
    string(REGEX MATCHALL "Cross-promotion view: [^\n]*list (closed|presented(, scrolled [0-9]+)?)\n" notes "${all}")
    set(states)
    set(previous "")
    foreach(note ${notes})
        string(REGEX MATCH "list (closed|presented(, scrolled [0-9]+)?)" state "${note}")
        string(REGEX REPLACE "^list " "" state "${state}")
        if(state AND NOT state STREQUAL previous)
            list(APPEND states "${state}")
            set(previous "${state}")
        endif()
    endforeach()
    set(expected_states "closed" "presented" "closed" "presented" "presented, scrolled 30" "presented, scrolled 60"
                        "presented, scrolled 80" "closed")
    if(NOT states STREQUAL "${expected_states}")
        fail("the product list went '${states}', not '${expected_states}'")
    endif()
    if(NOT all MATCHES "Cross-promotion: 2 categories\n  category \"More arcade games\"\n    entry \"Lantern Run\"")
        fail("the demo catalogue's first section and entry were not read")
    endif()
    string(REGEX MATCHALL "OpenURL \\(headless, not opened\\): https://social[^\n]*" opened "${all}")
    if(NOT opened STREQUAL "OpenURL (headless, not opened): https://social.arcade.example/arcade.example")
        fail("the like view's tap opened '${opened}', not the maker's page once")
    endif()
endmacro()

function(expect_tour_frames shots)
    foreach(frame name IN ZIP_LISTS tour_frames tour_names)
        expect_frame(${shots} ${frame} ${name})
    endforeach()
endfunction()

# The tour's sound (the walk's WAV, mixed on the simulated clock): every
# cabinet the tour plays is heard while it runs (above -50 dBFS over the 530
# frames that end 10 frames before its pause; the play button that enters
# it comes 560 frames or more before the pause) and silent
# while its pause panel is open (below -80 dBFS from 20 frames after the
# pause letter, which the cabinet reads in its emulated frame, to 4 frames
# before the panel's exit). The frames' game time comes from the sound clock's lines
# (HallSoundClock.cs), whose frames run two ahead of the file's.
function(expect_tour_sound)
    string(REGEX MATCHALL "sound-clock frame [0-9]+ micros [0-9]+" points "${all}")
    set(clock_frames "")
    set(clock_micros "")
    foreach(point IN LISTS points)
        string(REGEX MATCH "frame ([0-9]+) micros ([0-9]+)" parts "${point}")
        list(APPEND clock_frames ${CMAKE_MATCH_1})
        list(APPEND clock_micros ${CMAKE_MATCH_2})
    endforeach()
    list(LENGTH clock_frames count)
    if(count LESS 2)
        fail("the sound clock printed ${count} lines")
    endif()
    math(EXPR last_point "${count} - 1")
    # micros_of(<file frame> <variable>): the game time of a file frame.
    function(micros_of file_frame variable)
        math(EXPR n "${file_frame} + 2")
        set(i 1)
        while(i LESS last_point)
            list(GET clock_frames ${i} f)
            if(f GREATER_EQUAL n)
                break()
            endif()
            math(EXPR i "${i} + 1")
        endwhile()
        math(EXPR h "${i} - 1")
        list(GET clock_frames ${h} f0)
        list(GET clock_micros ${h} t0)
        list(GET clock_frames ${i} f1)
        list(GET clock_micros ${i} t1)
        math(EXPR t "${t0} + (${n} - ${f0}) * (${t1} - ${t0}) / (${f1} - ${f0})")
        set(${variable} ${t} PARENT_SCOPE)
    endfunction()
    # level(<from file frame> <to file frame> <variable>): the WAV's level.
    function(level from to variable)
        micros_of(${from} start)
        micros_of(${to} end)
        math(EXPR length "${end} - ${start}")
        set(texts "")
        foreach(micros ${length} ${start})
            math(EXPR whole "${micros} / 1000000")
            math(EXPR part "${micros} % 1000000 + 1000000")
            string(SUBSTRING "${part}" 1 6 part)
            list(APPEND texts "${whole}.${part}")
        endforeach()
        execute_process(COMMAND ${RMS} ${WORK}/tour.wav ${texts} RESULT_VARIABLE status OUTPUT_VARIABLE db
                        ERROR_VARIABLE err)
        string(STRIP "${db}" db)
        if(NOT status EQUAL 0)
            fail("no level of the tour's frames ${from} to ${to}: ${err}")
        endif()
        set(${variable} ${db} PARENT_SCOPE)
    endfunction()
    # Each play button, pause letter and the exit tap after the pause. A
    # pause within 540 frames of its cabinet's play button (the visit of the
    # pause panel's screens, with no game played) is only checked silent.
    file(STRINGS ${tour} tour_lines REGEX "^[0-9]+ (text l|touch begin 0 (120 131|150 115))$")
    set(played "")
    set(pause "")
    set(checked 0)
    foreach(line IN LISTS tour_lines)
        string(REGEX MATCH "^[0-9]+" frame "${line}")
        if(line MATCHES "150 115$")
            set(played ${frame})
        elseif(line MATCHES "text l$")
            set(pause ${frame})
        elseif(NOT pause STREQUAL "")
            math(EXPR play_from "${pause} - 540")
            math(EXPR play_to "${pause} - 10")
            math(EXPR paused_from "${pause} + 20")
            math(EXPR paused_to "${frame} - 4")
            level(${paused_from} ${paused_to} paused)
            if(NOT played STREQUAL "" AND play_from LESS played)
                if(NOT paused LESS -80)
                    fail("the cabinet paused at frame ${pause} sounds at ${paused} dBFS while paused")
                endif()
            else()
                level(${play_from} ${play_to} playing)
                if(playing LESS -50)
                    fail("the cabinet paused at frame ${pause} is at ${playing} dBFS while it runs")
                endif()
                if(NOT paused LESS -80)
                    fail("the cabinet paused at frame ${pause} sounds at ${paused} dBFS while paused (${playing} dBFS while it runs)")
                endif()
                message(STATUS "the cabinet paused at frame ${pause}: ${playing} dBFS while it runs, ${paused} dBFS paused")
                math(EXPR checked "${checked} + 1")
            endif()
            set(pause "")
        endif()
    endforeach()
    if(NOT checked EQUAL 12)
        fail("the tour pauses ${checked} cabinets, not the 12 it plays")
    endif()
endfunction()

if(SCENARIO STREQUAL "walk")
    prepare_demo(NO_HALL_MUSIC)
    set(ENV{DUZAD_PLUGIN_RECORD} ${WORK}/plugins.jsonl)
    set(ENV{DUZAD_AUDIO_WAV} ${WORK}/tour.wav)
    play(${tour})
    # The analytics events, one "<name> <parameters>" line each.
    file(STRINGS ${WORK}/plugins.jsonl calls)
    set(analytics "")
    foreach(call ${calls})
        string(JSON name ERROR_VARIABLE bad GET "${call}" name)
        if(NOT bad AND name MATCHES "^_analyticsLogEvent")
            string(JSON event GET "${call}" arguments 0)
            string(JSON count LENGTH "${call}" arguments)
            set(parameters "")
            if(count GREATER 1)
                string(JSON parameters GET "${call}" arguments 1)
            endif()
            string(APPEND analytics "${event} ${parameters}\n")
        endif()
    endforeach()
    texts("^state " states)
    set(expected
        "state Intro view Idle stop 8 history 0 level Hall"
        "state Title view Idle stop 8 history 1 level Hall"
        "state MainMenu view Idle stop 8 history 2 level Hall"
        "state Hall view Guided stop 8 history 3 level Hall"
        "state Hall view Guided stop 7 history 3 level Hall"
        "state Hall view Guided stop 7 history 3 level tromplex"
        "state Hall view Guided stop 7 history 3 level Hall")
    foreach(stop RANGE 8 14)
        list(APPEND expected "state Hall view Guided stop ${stop} history 3 level Hall")
    endforeach()
    # The station pop-up's way back out of the chosen table (the guided
    # view stays), back to stop 13's lane, out of it the same way, and on to
    # the physics table of stop 16.
    list(APPEND expected "state Hall view Guided stop 13 history 3 level Hall")
    foreach(stop RANGE 14 16)
        list(APPEND expected "state Hall view Guided stop ${stop} history 3 level Hall")
    endforeach()
    # Out of the physics table by its pop-up's way back, the view-mode
    # button to the free walk and once more back to the guided view, and the
    # next stop: the media wall.
    list(APPEND expected
        "state Hall view FreeWalk stop 16 history 3 level Hall"
        "state Hall view Guided stop 16 history 3 level Hall"
        "state Hall view Guided stop 17 history 3 level Hall")
    # On round the ring from the media wall to the cabinets of stops 0 to 6.
    foreach(stop RANGE 0 6)
        list(APPEND expected "state Hall view Guided stop ${stop} history 3 level Hall")
    endforeach()
    # Back round the ring by the previous-stop button: every cabinet of
    # stops 6 to 0 entered by its play button and left by its pause panel's
    # exit, past the media wall and the physics table to the pool table, out
    # of it by its pop-up's way back, to the air-hockey table and out of
    # it the same way, on to the physics table and out of it the same way,
    # back past the pool and air-hockey tables and the rolled-ball lane to
    # the basketball hoop, out of it the same way, and the cabinets of stops
    # 11 to 8; the previous-stop button then ends the round at stop 7.
    set(cabinet_ids cruzell hoopstrel orbalon dunvarra dunvarra2 plumora stakewell tromplex frothbar roadvane blastmere
                    mazewick)
    # (Orbalon and Plumora: their held button goes down once the instructions
    # page has closed, a frame after the confirmed coin started the game.)
    set(cabinet_scores 3000 30075 2990 2980 2980 2990 3000 0 300 3000 500 3000)
    macro(expect_cabinet stop)
        list(GET cabinet_ids ${stop} id)
        list(APPEND expected "state Hall view Guided stop ${stop} history 3 level ${id}"
                             "state Hall view Guided stop ${stop} history 3 level Hall")
    endmacro()
    expect_cabinet(6)
    foreach(stop 5 4 3 2 1 0)
        list(APPEND expected "state Hall view Guided stop ${stop} history 3 level Hall")
        expect_cabinet(${stop})
    endforeach()
    foreach(stop 17 16 15)
        list(APPEND expected "state Hall view Guided stop ${stop} history 3 level Hall")
    endforeach()
    list(APPEND expected
        "state Hall view Guided stop 14 history 3 level Hall"
        "state Hall view Guided stop 15 history 3 level Hall"
        "state Hall view Guided stop 16 history 3 level Hall")
    foreach(stop 15 14 13 12)
        list(APPEND expected "state Hall view Guided stop ${stop} history 3 level Hall")
    endforeach()
    foreach(stop 11 10 9 8)
        list(APPEND expected "state Hall view Guided stop ${stop} history 3 level Hall")
        expect_cabinet(${stop})
    endforeach()
    list(APPEND expected "state Hall view Guided stop 7 history 3 level Hall")
    # The menus from the hall's Menu button at stop 7: every item's screen
    # and back, the collection's showpiece in the item viewer and back; the
    # last item back to the hall, stop 7's cabinet paused and left, and the
    # cabinets screen's first row to stop 0; from there, after the product
    # list, the main menu's cabinets screen back to stop 0.
    set(menu "state MainMenu view Guided stop 7 history 5 level Hall")
    list(APPEND expected
        "state MainMenu view Guided stop 7 history 4 level Hall" "state News view Guided stop 7 history 5 level Hall"
        "${menu}" "state ScreenSix view Guided stop 7 history 5 level Hall"
        "state ItemViewer view Guided stop 7 history 5 level Hall"
        "state ScreenSix view Guided stop 7 history 4 level Hall" "${menu}"
        "state ScreenNine view Guided stop 7 history 5 level Hall" "${menu}"
        "state ScreenTen view Guided stop 7 history 5 level Hall" "${menu}"
        "state Hall view Guided stop 7 history 5 level Hall" "state Hall view Guided stop 7 history 5 level tromplex"
        "state Hall view Guided stop 7 history 5 level Hall" "${menu}"
        "state ScreenNine view Guided stop 7 history 5 level Hall" "state Hall view Guided stop 0 history 5 level Hall"
        "state MainMenu view Guided stop 0 history 5 level Hall" "state ScreenNine view Guided stop 0 history 5 level Hall"
        "state Hall view Guided stop 0 history 5 level Hall")
    if(NOT states STREQUAL "${expected}")
        fail("the states are not those of the tour")
    endif()
    # Guided within 1.5 s of the menu's hall button (file frame 460).
    frame_of("state Hall view Guided stop 8 history 3 level Hall" guided)
    if(guided GREATER 644)
        fail("the hall was in Guided at stop 8 only in frame ${guided}")
    endif()
    # The first visit's news popup shows, and its close button (file frame
    # 640) takes it away; the feed's pictures are on both news panels.
    expect_texts("^news popup " "news popup none" "news popup shown" "news popup none")
    foreach(line ${lines})
        if(line MATCHES "^tour-probe frame ([0-9]+) news popup none$")
            set(closed ${CMAKE_MATCH_1})
        endif()
    endforeach()
    if(closed LESS 642 OR closed GREATER 646)
        fail("the news popup went in frame ${closed}, not on its close button's tap")
    endif()
    foreach(panel NewsPanelLeft NewsPanelRight)
        texts("^panel ${panel} " pictures)
        if(NOT pictures MATCHES "panel ${panel} 128x64")
            fail("the news panel ${panel} never showed the feed's 128 x 64 picture: ${pictures}")
        endif()
    endforeach()
    # The drag (file frames 760-792) turns the rig; it is back within 0.5 s.
    set(turned 0)
    set(back 0)
    foreach(line ${lines})
        if(line MATCHES "^tour-probe frame ([0-9]+) yaw (-?[0-9]+)$")
            set(f ${CMAKE_MATCH_1})
            set(y ${CMAKE_MATCH_2})
            if(f GREATER 760 AND f LESS 800 AND (y GREATER 4 OR y LESS -4))
                set(turned 1)
            elseif(turned AND y EQUAL 0 AND back EQUAL 0)
                set(back ${f})
            endif()
        endif()
    endforeach()
    if(NOT turned)
        fail("the drag did not turn the rig")
    endif()
    # The probe's frames run two ahead of the file's: the release is its 794.
    # The rig keeps the dragged view until the spring-back brings it home,
    # 0.5 s (60 frames of 1/120 s) later.
    if(back LESS 850 OR back GREATER 860)
        fail("the rig was back at the stop's view in frame ${back}, not 0.5 s after the release (854)")
    endif()
    # The arrivals: stop 7, by the previous-stop button, whose play button
    # (file frame 1120) loads the cabinet on the next frame; then stops 8 to
    # 14 by the next-stop button, and on to the media wall.
    texts("^event " events)
    set(arrivals "event stop 7")
    foreach(stop 8 9 10 11 12 13 14 13 14 15 16 17 0 1 2 3 4 5 6 5 4 3 2 1 0
                 17 16 15 14 15 16 15 14 13 12 11 10 9 8 7)
        list(APPEND arrivals "event stop ${stop}")
    endforeach()
    if(NOT events STREQUAL "${arrivals}")
        fail("the HallEvents were '${events}', not one at each stop from 7 to 14, back to 13, on round the ring to 6 and back round it to 7")
    endif()
    # Every cabinet back in the hall shows its stop's pop-up again at once.
    set(from_cabinet 0)
    set(returns 0)
    foreach(line ${lines})
        if(line MATCHES "^tour-probe frame ([0-9]+) state Hall view Guided stop [0-9]+ history 3 level (.*)$")
            if(CMAKE_MATCH_2 STREQUAL "Hall")
                if(from_cabinet)
                    set(back_at ${CMAKE_MATCH_1})
                endif()
                set(from_cabinet 0)
            else()
                set(from_cabinet 1)
            endif()
        elseif(DEFINED back_at AND line MATCHES "^tour-probe frame ([0-9]+) popup (shown|none)$")
            if(NOT CMAKE_MATCH_1 EQUAL back_at OR NOT CMAKE_MATCH_2 STREQUAL "shown")
                fail("back from a cabinet in frame ${back_at}, the hall showed '${line}', not its stop's pop-up")
            endif()
            unset(back_at)
            math(EXPR returns "${returns} + 1")
        endif()
    endforeach()
    if(NOT returns EQUAL 12)
        fail("${returns} returns from a cabinet showed their stop's pop-up, not 12")
    endif()
    frame_of("state Hall view Guided stop 7 history 3 level tromplex" loaded)
    if(loaded LESS 1125 OR loaded GREATER 1127)
        fail("the cabinet's level came in frame ${loaded}, not on the frame after the play button's tap")
    endif()
    if(NOT all MATCHES "AchievementManager.ReportGameOver ([0-9]+) tromplex")
        fail("the cabinet reported no game over")
    endif()
    if(NOT CMAKE_MATCH_1 GREATER 0)
        fail("the game ended with a score of ${CMAKE_MATCH_1}")
    endif()
    # The other eleven cabinets, each played by the letters of its own
    # program run, end once each with that run's score.
    foreach(id score IN ZIP_LISTS cabinet_ids cabinet_scores)
        if(id STREQUAL "tromplex")
            continue()
        endif()
        string(REGEX MATCHALL "AchievementManager.ReportGameOver [0-9]+ ${id}\n" overs "${all}")
        if(NOT overs STREQUAL "AchievementManager.ReportGameOver ${score} ${id}\n")
            fail("the ${id} cabinet's game overs were '${overs}', not one of ${score}")
        endif()
    endforeach()
    # The air-hockey station, chosen and started by its buttons; the drag
    # in the player's half, once the puck is served, moves its paddle.
    texts("^hockey " hockeys)
    list(REMOVE_DUPLICATES hockeys)
    list(LENGTH hockeys moves)
    if(moves LESS 3)
        fail("the air-hockey table's paddle took ${moves} places, not the drag's")
    endif()
    if(NOT analytics MATCHES "NavigatorStopChosen {\"name\":\"airhockey\",\"mode\":\"Guided\"}\n.*AirHockeyStart \n")
        fail("the air-hockey table was not chosen and started by its buttons")
    endif()
    # The rolled-ball lane, chosen and started by its buttons, played by
    # nine swipes up the lane, five of which score its 10-point hole.
    if(NOT analytics MATCHES "NavigatorStopChosen {\"name\":\"rolledball\",\"mode\":\"Guided\"}\n.*RolledBallStart \n"
       OR NOT all MATCHES "AchievementManager.ReportGameOver 50 rolledball\n")
        fail("the rolled-ball lane was not started by its buttons and played to its result of 50")
    endif()
    # The physics table of stop 16: its buttons start the game on its puck,
    # whose paddle the drag moves.
    set(chosen "NavigatorStopChosen {\"name\":\"airhockey\",\"mode\":\"Guided\"}\n")
    set(physics_chosen "NavigatorStopChosen {\"name\":\"physicsairhockey\",\"mode\":\"Guided\"}\n")
    if(NOT analytics MATCHES "${chosen}.*${physics_chosen}.*AirHockeyStart \n")
        fail("the physics table was not chosen and started by its buttons")
    endif()
    texts("^paddle " paddles)
    list(REMOVE_DUPLICATES paddles)
    list(LENGTH paddles moves)
    if(moves LESS 3)
        fail("the physics table's paddle took ${moves} places, not the drag's")
    endif()
    # The points: the total in the preferences is what the logged results
    # give, the score times the game's multiplier rounded up to 25 each.
    string(REGEX MATCHALL "AchievementManager.ReportGameOver [0-9]+ [a-z0-9]+" reports "${all}")
    set(total 0)
    foreach(report ${reports})
        string(REGEX MATCH "([0-9]+) ([a-z0-9]+)$" _ "${report}")
        set(score ${CMAKE_MATCH_1})
        list(FIND cabinet_ids "${CMAKE_MATCH_2}" cabinet)
        if(CMAKE_MATCH_2 STREQUAL "tromplex")
            math(EXPR points "${score} * 4 / 100")
        elseif(NOT cabinet EQUAL -1)
            math(EXPR points "${score} / 100")
        elseif(CMAKE_MATCH_2 STREQUAL "rolledball")
            math(EXPR points "${score} / 4")
        elseif(CMAKE_MATCH_2 STREQUAL "basketball")
            math(EXPR points "${score} * 2")
        elseif(CMAKE_MATCH_2 STREQUAL "pool")
            math(EXPR points "${score} * 5")
        elseif(CMAKE_MATCH_2 STREQUAL "airhockey")
            set(points ${score})
        elseif(CMAKE_MATCH_2 STREQUAL "physicsairhockey")
            # No catalogue game, but it earns points as the first table does.
            set(points ${score})
        else()
            fail("a result of ${report} the tour does not play")
        endif()
        math(EXPR rest "${points} % 25")
        if(NOT rest EQUAL 0)
            math(EXPR points "${points} + 25 - ${rest}")
        endif()
        math(EXPR total "${total} + ${points}")
    endforeach()
    # The total's key is the signed-in player's identifier and a fixed suffix.
    file(READ ${WORK}/prefs.json prefs)
    string(JSON count LENGTH "${prefs}" values)
    set(stored "none")
    math(EXPR last_value "${count} - 1")
    foreach(i RANGE ${last_value})
        string(JSON key MEMBER "${prefs}" values ${i})
        if(key MATCHES "TotalPoints$")
            string(JSON stored GET "${prefs}" values "${key}" value)
        endif()
    endforeach()
    if(NOT stored EQUAL total)
        fail("the preferences hold a total of '${stored}' points, not the ${total} of the results ${reports}")
    endif()
    # The one switch to the free walk, made from a stop that was only
    # browsed, frees the walker and the switch back locks it (a station's
    # way back keeps the guided view).
    set(wanted "walker locked" "walker free" "walker locked")
    set(runs "")
    set(previous "")
    foreach(line ${lines})
        if(line MATCHES "^tour-probe frame [0-9]+ (walker (locked|free))$" AND NOT CMAKE_MATCH_1 STREQUAL previous)
            list(APPEND runs "${CMAKE_MATCH_1}")
            set(previous "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    if(NOT runs STREQUAL "${wanted}")
        fail("the walker's lock did not follow the view mode: ${runs}")
    endif()
    # The free walk's keys: W forward, S back, A left, D right (the rig faces
    # +z there), the left arrow turns the view left. Places are in tenths.
    # The probe's frames run two ahead of the file's.
    function(rig_at frame prefix)
        set(found "")
        foreach(line ${lines})
            if(line MATCHES "^tour-probe frame ([0-9]+) rig (-?[0-9]+)\\.([0-9]) (-?[0-9]+)\\.([0-9]) yaw (-?[0-9]+)$"
               AND CMAKE_MATCH_1 GREATER 6404 AND CMAKE_MATCH_1 LESS_EQUAL frame)
                set(found "${CMAKE_MATCH_2}${CMAKE_MATCH_3};${CMAKE_MATCH_4}${CMAKE_MATCH_5};${CMAKE_MATCH_6}")
            endif()
        endforeach()
        if(found STREQUAL "")
            fail("no rig place in the free walk by frame ${frame}")
        endif()
        list(GET found 0 x)
        list(GET found 1 z)
        list(GET found 2 yaw)
        math(EXPR x "${x}")
        math(EXPR z "${z}")
        set(${prefix}_x ${x} PARENT_SCOPE)
        set(${prefix}_z ${z} PARENT_SCOPE)
        set(${prefix}_yaw ${yaw} PARENT_SCOPE)
    endfunction()
    rig_at(6431 start)
    rig_at(6493 w)
    rig_at(6563 s)
    rig_at(6703 back)
    rig_at(6728 a)
    rig_at(6752 d)
    rig_at(6785 turned)
    math(EXPR forward "${w_z} - ${start_z}")
    if(forward LESS 3 OR NOT s_z LESS w_z OR NOT a_x LESS back_x OR NOT d_x GREATER a_x)
        fail("the keys did not walk the rig: ${start_x},${start_z} W ${w_x},${w_z} S ${s_x},${s_z} and back ${back_x},${back_z} A ${a_x},${a_z} D ${d_x},${d_z}")
    endif()
    # The table's trigger zone meets the camera's box: walking in while the
    # browsed stop's pop-up is up does nothing, walking out takes it away,
    # walking in again shows the zone's pop-up (analytics event 37 once) and
    # walking out drops it.
    set(zone_popups "")
    foreach(line ${lines})
        if(line MATCHES "^tour-probe frame ([0-9]+) (popup (shown|none))$" AND CMAKE_MATCH_1 GREATER 6405
           AND CMAKE_MATCH_1 LESS 6800)
            list(APPEND zone_popups "${CMAKE_MATCH_2}")
        endif()
    endforeach()
    if(NOT zone_popups STREQUAL "popup none;popup shown;popup none")
        fail("walking in and out of the table's trigger zone gave the pop-ups '${zone_popups}'")
    endif()
    string(REGEX MATCHALL "NavigatorPress [^\n]*" presses "${analytics}")
    if(NOT presses STREQUAL "NavigatorPress {\"name\":\"physicsairhockey\"}")
        fail("the trigger zone reported '${presses}', not the physics table once")
    endif()
    if(turned_yaw GREATER -10)
        fail("the left arrow turned the rig to ${turned_yaw} degrees, not left")
    endif()
    # The tap on the media wall's left news panel (file frame 7160) reports
    # the panel and asks to follow its link, which the alert's first button
    # declines (file frame 7180).
    if(NOT analytics MATCHES "NewsPanel {\"panel\":\"NewsPanelLeft\"}\nLinkDeclined {\"link\":\"NewsPanelLeft\"}\n")
        fail("the tap on the left news panel reported no press:\n${analytics}")
    endif()
    # The tap on the jukebox (file frame 7200) reports it and opens the
    # music picker.
    file(READ ${WORK}/plugins.jsonl record)
    if(NOT analytics MATCHES "\nJukebox \n" OR NOT record MATCHES "\"name\":\"_musicLibraryShowPicker\"")
        fail("the tap on the jukebox opened no picker")
    endif()
    # The picker's stand-in answers at once that nothing was picked, for the
    # jukebox and later for the main menu's music item.
    expect_texts("^picker " "picker cancelled" "picker cancelled")
    # The pool table of stop 15, chosen and started by its buttons: the
    # break sinks ball 15, the second shot ball 5 and then the 8 after a
    # legal first contact, which ends the game clean with the sum of the
    # balls pocketed.
    expect_texts("^pool " "pool none" "pool 15" "pool 5,15" "pool 5,8,15")
    if(NOT analytics MATCHES "NavigatorStopChosen {\"name\":\"pool\",\"mode\":\"Guided\"}\n.*PoolStart \n"
       OR NOT all MATCHES "PoolGame: the game ends clean\n"
       OR NOT all MATCHES "AchievementManager.ReportGameOver 28 pool\n")
        fail("the pool table was not started by its buttons and played to its clean end's result of 28")
    endif()
    # Back at the air-hockey table of stop 14, a second game: each serve's
    # strike goes in, and at seven goals to none the win reports its points.
    expect_texts("^airhockey " "airhockey 7 7" "airhockey 7 7" "airhockey 7 6" "airhockey 7 5" "airhockey 7 4" "airhockey 7 3"
                 "airhockey 7 2" "airhockey 7 1" "airhockey 7 0")
    if(NOT analytics MATCHES "${chosen}.*${physics_chosen}.*${chosen}.*AirHockeyStart \n"
       OR NOT all MATCHES "AchievementManager.ReportGameOver 200 airhockey\n")
        fail("the air-hockey table was not started again by its buttons and played to the win's result of 200")
    endif()
    # On to the physics table of stop 16 for its second game: the player's
    # strikes score seven goals to none, and the win reports its points.
    expect_texts("^physicshockey " "physicshockey 7 7" "physicshockey 7 7" "physicshockey 7 6" "physicshockey 7 5"
                 "physicshockey 7 4" "physicshockey 7 3" "physicshockey 7 2" "physicshockey 7 1" "physicshockey 7 0")
    if(NOT analytics MATCHES "${chosen}.*${physics_chosen}.*${chosen}.*${physics_chosen}.*AirHockeyStart \n"
       OR NOT all MATCHES "AchievementManager.ReportGameOver 500 physicsairhockey\n")
        fail("the physics table was not started again by its buttons and played to the win's result of 500")
    endif()
    # The basketball hoop of stop 12: its buttons start the clock, the one
    # throw falls into the basket, and when the clock has run out the game
    # reports that score once.
    expect_texts("^basketball " "basketball 0" "basketball 2")
    string(REGEX MATCHALL "AchievementManager.ReportGameOver [0-9]+ basketball\n" overs "${all}")
    if(NOT analytics MATCHES "NavigatorStopChosen {\"name\":\"basketball\",\"mode\":\"Guided\"}\n.*BasketballStart \n"
       OR NOT overs STREQUAL "AchievementManager.ReportGameOver 2 basketball\n")
        fail("the basketball hoop was not started by its buttons and played to one result of 2: '${overs}'")
    endif()
    expect_tour_menus()
    expect_tour_promotion()
    expect_tour_sound()
    expect_tour_frames(${WORK}/shots)
    # The game in play against the attract picture, on the cabinet's screen.
    execute_process(COMMAND ${CHANGED} ${WORK}/shots/frame-001440.png ${WORK}/shots/frame-001260.png 40 0 200 160 16
        RESULT_VARIABLE status OUTPUT_VARIABLE share ERROR_VARIABLE err)
    string(STRIP "${share}" share)
    if(NOT status EQUAL 0 OR share LESS_EQUAL 5)
        fail("the game in play differs from the attract picture on ${share} % of the screen${err}")
    endif()
elseif(SCENARIO STREQUAL "make_run")
    file(MAKE_DIRECTORY ${WORK}/Documents)
    file(CREATE_LINK ${ROMS} ${WORK}/Documents/Roms SYMBOLIC)
    get_filename_component(bin ${ARCADE} DIRECTORY)
    get_filename_component(build ${bin} DIRECTORY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY DEMO_DIR=${WORK}/demo SCREENSHOTS=${WORK}/shots
                            DUZAD_AUDIO_WAV=tour.wav sh ${SOURCE}/tools/run-player.sh ${build} --size 240x160
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${tour_timeout})
    set(seen "${out}${err}")
    if(NOT status EQUAL 0)
        fail("tools/run-player.sh exited with ${status}")
    endif()
    # The tour lasts minutes of game time; its sound is beside the pictures.
    execute_process(COMMAND ${RMS} ${WORK}/shots/tour.wav 60 RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        fail("the tour's sound is not beside its pictures: ${err}")
    endif()
    expect_tour_frames(${WORK}/shots)
elseif(SCENARIO STREQUAL "window")
    find_program(XVFB_RUN xvfb-run)
    if(NOT XVFB_RUN)
        message(FATAL_ERROR "xvfb-run is not installed (tools/debian-packages.txt lists xvfb)")
    endif()
    prepare_demo()
    last_frame(${tour} last)
    math(EXPR frames "${last} + 120")
    execute_process(COMMAND ${XVFB_RUN} -a ${ARCADE} --frame-time 0.0166667 --size 240x160 --data ${WORK}/app/Data
                            --prefs ${WORK}/prefs.json --input ${tour} --frames ${frames} --screenshots ${WORK}/shots
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${tour_timeout})
    set(seen "${out}${err}")
    if(NOT status EQUAL 0)
        fail("arcade in a window under xvfb-run exited with ${status}")
    endif()
    if(NOT seen MATCHES "SDL|window")
        fail("arcade did not say it opened a window")
    endif()
    expect_tour_frames(${WORK}/shots)
elseif(SCENARIO STREQUAL "music")
    prepare_demo()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy DUZAD_AUDIO_WAV=${WORK}/title.wav
                            ${ARCADE} --headless --frames 720 --data ${WORK}/app/Data --prefs ${WORK}/prefs.json
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
    set(seen "${out}${err}")
    if(NOT status EQUAL 0)
        fail("arcade exited with ${status}")
    endif()
    execute_process(COMMAND ${RMS} ${WORK}/title.wav 3 RESULT_VARIABLE status OUTPUT_VARIABLE level ERROR_VARIABLE err)
    string(STRIP "${level}" level)
    if(NOT status EQUAL 0 OR level LESS_EQUAL -40)
        fail("the last 3 s of the title are at ${level} dBFS, not above -40 ${err}")
    endif()
else()
    message(FATAL_ERROR "unknown scenario ${SCENARIO}")
endif()
file(REMOVE_RECURSE ${WORK})
