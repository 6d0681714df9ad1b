# The demo's toasts, prompt and pause panel texts in the running program:
# the real `playerdata demo` on a copy of data/ whose description adds the
# texts probe (TextsProbe.cs) to the hall, the build's ROM sets two levels
# above the data, then arcade headless on a fixed frame time with the
# scripted input of INPUTS/texts-<scenario>.txt, checked by the probe's lines:
#   hall      at 240 x 160 and again at 960 x 640: two points toasts of 200
#             points in place inside the UI camera's view, their labels
#             inside their panel, showing 200 and the totals 200 and 400; the
#             unlock pop-up of the 1000-point threshold ("Golden Trophy"),
#             crossed by a result of 800, inside the view with
#             its title, description (below the title) and points; every
#             badge caption the screen manager keeps names a badge of the
#             library; the media stop's prompt, every button's method
#             defined by its script: Select gives the stop its entry and
#             Play moves its movie screen to the next movie
#   cabinet   the Hoopstrel cabinet (ARCADE_CABINET) at 960 x 640: the
#             pause panel's captions; its buttons open the first list
#             (its row and footer captioned), the cabinet's facts (mode 3),
#             the arcade's information screen (mode 4), the cabinet's
#             controls (mode 5), each back to the main panel, the controls'
#             page button relays page 0 to the panel, and the second list
#             (its frame captioned) resumes the cabinet
#   -DARCADE=... -DPLAYERDATA=... -DPROBE_DLL=... -DSOURCE=<source folder>
#   -DROMS=<the build's Documents/Roms> -DINPUTS=<tests/data/ui>
#   -DSCENARIO=<name> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../ProbeLines.cmake)
set(PROBE texts-probe)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{XDG_DATA_HOME} ${WORK}/home)
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)
set(ENV{DUZAD_REACHABILITY} 2)
set(ENV{SDL_AUDIODRIVER} dummy)

macro(fail why)
    if(DEFINED all)
        file(WRITE ${WORK}/arcade.log "${all}")
    endif()
    message(FATAL_ERROR "${SCENARIO}: ${why}\nthe probe saw:\n${seen}")
endmacro()

# The demo's data with the probe in the hall's scene.
build_probed_source_demo(TextsProbe.dll 4950 TextsProbe)

# play(<size> <frames> [<environment>...]): arcade headless on the probed
# demo with the scenario's input; sets all, lines and seen.
macro(play size frames)
    file(REMOVE ${WORK}/prefs.json)
    file(REMOVE_RECURSE ${WORK}/home ${WORK}/shots-${size})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ARGN}
                            ${ARCADE} --headless --frame-time 0.0166667 --size ${size} --data ${WORK}/app/Data
                            --prefs ${WORK}/prefs.json --input ${INPUTS}/texts-${SCENARIO}.txt --frames ${frames}
                            --screenshots ${WORK}/shots-${size}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
    set(all "${out}${err}")
    file(WRITE ${WORK}/arcade-${size}.log "${all}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "arcade (${size}) exited with ${status}:\n${all}")
    endif()
    probe_lines("${out}")
    if(all MATCHES "Exception")
        fail("a script raised at ${size}:\n${all}")
    endif()
endmacro()

if(SCENARIO STREQUAL "hall")
    foreach(size 240x160 960x640)
        play(${size} 3660)
        expect_texts("^toast "
                     "toast Points Toast(Clone) inside True labels True"
                     "toast Points Toast(Clone) inside True labels True"
                     "toast Unlock Popup(Clone) inside True labels True")
        expect_texts("^label (Points|Total|Title|Description) "
                     "label Points 200" "label Total 200" "label Points 200" "label Total 400"
                     "label Title Golden Trophy" "label Description A prize for your first thousand points."
                     "label Points 1000")
        expect_texts("^label [A-Za-z]*Caption "
                     "label PointsCaption POINTS" "label TotalCaption TOTAL"
                     "label PointsCaption POINTS" "label TotalCaption TOTAL" "label PointsCaption points")
        expect_texts("^description " "description below title True")
        texts("^badge " badges)
        list(LENGTH badges count)
        if(NOT count EQUAL 12 OR badges MATCHES "missing|no caption")
            fail("not twelve captioned badges of the library at ${size}: ${badges}")
        endif()
        expect_texts("^badge cabinet_dunvarra2 " "badge cabinet_dunvarra2 First Dunvarra II game")
        expect_texts("^dialog "
                     "dialog SelectButton OnPromptChoice defined True"
                     "dialog PlayButton OnPromptChoice defined True"
                     "dialog SpinButton OnPromptChoice defined True"
                     "dialog text Music, movies, news")
        # Select enters the stop, whose movie screen plays; Play, with the
        # screen's two movies given again, moves it to the second.
        texts("^(entered|movie) " seen_media)
        frame_of("entered MediaWall" entered)
        if(entered LESS 3420 OR NOT entered LESS 3540)
            fail("the media stop was not entered by its Select button (frame ${entered}): ${seen_media}")
        endif()
        set(played FALSE)
        foreach(line IN LISTS lines)
            if(line MATCHES "frame ([0-9]+) movie 1$" AND NOT CMAKE_MATCH_1 LESS 3540)
                set(played TRUE)
            endif()
        endforeach()
        if(NOT played)
            fail("the Play button did not move the movie screen on (${seen_media})")
        endif()
        foreach(frame 1140 2100 3000)
            if(NOT EXISTS ${WORK}/shots-${size}/frame-00${frame}.png)
                fail("no screenshot of frame ${frame} at ${size}")
            endif()
        endforeach()
    endforeach()
elseif(SCENARIO STREQUAL "cabinet")
    play(960x640 880 ARCADE_CABINET=hoopstrel)
    expect_texts("^panel "
                 "panel closed" "panel open 0" "panel open 1" "panel open 0" "panel open 3" "panel open 0"
                 "panel open 4" "panel open 0" "panel open 5" "panel open 0" "panel open 2" "panel closed")
    expect_texts("^page " "page 0" "page 2" "page 0")
    set(main "captions Resume | Screen mode | How to play | Exit to hall | Facts | About | Controls")
    expect_texts("^captions "
                 "${main}"
                 "captions Standard | OK | Tap a mode, then OK"
                 "${main}"
                 "captions HOOPSTREL | Cabinet 2 of the arcade's twelve. Shoot hoops for the whole game, holding button 1 keeps the points coming. Every 100 points you score bring 1 collection point, rounded up to 25 at the end of a game. | Back"
                 "${main}"
                 "captions Back | ABOUT THE ARCADE | Twelve cabinets, each its own game. The coin button puts in a coin, the pause button opens this menu. Screen mode changes the controls, How to play shows the page, Facts tells about the game, Controls shows what each button does. Every game you finish brings points."
                 "${main}"
                 "captions CONTROLS | The coin button puts in a coin, press it again to start. | Back | First page"
                 "${main}"
                 "captions How to play | PLAY | Tap a page, then PLAY")
endif()
