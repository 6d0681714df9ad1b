# The demo's buttons in the running program, checked by the probes of
# ButtonsProbe.cs and OverlapProbe.cs:
#   demo      the real `playerdata demo` on a copy of data/ whose hall level
#             carries the dead-button probe, the build's ROM sets beside it,
#             then arcade headless; the probe walks the hall level and each
#             cabinet level in turn and the check fails, naming each one,
#             on every button, relay or by-name message whose target's
#             scripts define no such method
#   fixture   the same probe on a small description (dead-button.txt) with
#             one working button, one dead button, one touch relay whose
#             target answers none of its messages and one option relay whose
#             panel does not take its message: exactly those three are
#             reported
#   overlap   the demo with the overlap probe at SIZE (<w>x<h>): the hall's
#             travel buttons on the guided and the walking screen, as the UI
#             camera puts them on the screen, and the cross-promotion shield
#             and like view as the module placed them for the corner the
#             hall asks for, all shown together: each inside the screen, and
#             none covering another
#   -DARCADE=... -DPLAYERDATA=... -DPROBE_DLL=... -DSOURCE=<source folder>
#   -DROMS=<the build's Documents/Roms> -DSCENARIO=<name> -DWORK=<folder>
#   [-DSIZE=<w>x<h>] [-DFIXTURE=<description>] [-DENGINE_DLL=...]
#   [-DKNOWN_DEAD=<entry>^<entry>...]
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../ProbeLines.cmake)
file(REMOVE_RECURSE ${WORK})
get_filename_component(probe_file ${PROBE_DLL} NAME)
get_filename_component(probe_assembly ${PROBE_DLL} NAME_WE)

macro(fail why)
    if(DEFINED all)
        file(WRITE ${WORK}/arcade.log "${all}")
    endif()
    message(FATAL_ERROR "${SCENARIO}: ${why}\nthe probe saw:\n${seen}")
endmacro()

# prepare_demo(<probe class>): the demo's data with the probe object in the
# hall level, and the ROM sets two levels above it.
function(prepare_demo probe_class)
    file(COPY ${SOURCE}/data DESTINATION ${WORK}/src)
    set(description ${WORK}/src/data/hall/demo.txt)
    file(READ ${description} text)
    build_probed_demo(${description} "${text}" ${probe_file} 4950 ${probe_class})
endfunction()

# play(<size> <frames>): arcade headless on the data; sets all, lines, seen.
macro(play size frames)
    execute_process(COMMAND ${ARCADE} --headless --frame-time 0.0166667 --size ${size} --data ${WORK}/app/Data
                            --prefs ${WORK}/prefs.json --frames ${frames} --screenshots ${WORK}/shots
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
    set(all "${out}${err}")
    file(WRITE ${WORK}/arcade.log "${all}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${SCENARIO}: arcade exited with ${status}:\n${all}")
    endif()
    probe_lines("${out}")
endmacro()

# dead_walk(): the dead-button probe's verdict; sets dead (its dead lines)
# after failing on a walk that did not finish or on a probe error.
macro(dead_walk)
    texts("^done " done)
    if(NOT done)
        fail("the probe did not walk every level")
    endif()
    texts("^error " errors)
    if(errors)
        string(REPLACE ";" "\n" errors "${errors}")
        fail("the walk raised:\n${errors}")
    endif()
    texts("^dead " dead)
endmacro()

set(ENV{XDG_DATA_HOME} ${WORK}/home)
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)
set(PROBE buttons-probe)

if(SCENARIO STREQUAL "demo")
    prepare_demo(ButtonsProbe)
    play(960x640 400)
    dead_walk()
    # Every level walked: the hall's and each cabinet's.
    file(READ ${WORK}/src/data/hall/demo.txt description)
    string(REGEX MATCH "\n    levels \\[[^]]*\\]" levels "${description}")
    string(REGEX MATCHALL "\"[^\"]+\"" levels "${levels}")
    list(LENGTH levels level_count)
    texts("^level " walked)
    list(LENGTH walked walked_count)
    if(NOT walked_count EQUAL level_count)
        fail("the probe walked ${walked_count} levels, the demo has ${level_count}")
    endif()
    # KNOWN_DEAD ("^" between entries, each "<level> <object path>
    # <method>"): places already reported and being repaired elsewhere.
    # They are named as warnings; an entry that is no longer dead fails the
    # check, so that the list only ever shrinks to empty.
    string(REPLACE "^" ";" known "${KNOWN_DEAD}")
    set(unknown "")
    set(still "")
    foreach(line ${dead})
        set(matched FALSE)
        foreach(entry ${known})
            string(FIND "${line}" "dead ${entry} " at)
            if(at EQUAL 0)
                set(matched TRUE)
                list(APPEND still "${entry}")
            endif()
        endforeach()
        if(NOT matched)
            list(APPEND unknown "${line}")
        endif()
    endforeach()
    if(unknown)
        string(REPLACE ";" "\n" unknown "${unknown}")
        fail("buttons whose method no script of their target defines:\n${unknown}")
    endif()
    foreach(entry ${known})
        if(NOT entry IN_LIST still)
            fail("'${entry}' works now: take it out of the check's KNOWN_DEAD list")
        endif()
    endforeach()
    if(dead)
        string(REPLACE ";" "\n" dead "${dead}")
        message(WARNING "known dead places still dead:\n${dead}")
    endif()
elseif(SCENARIO STREQUAL "fixture")
    set(SCRIPTS_DLL ${PROBE_DLL})
    build_arcade_data(${FIXTURE} ${WORK}/app/Data)
    play(480x320 30)
    dead_walk()
    expect_texts("^dead "
        "dead Dead Panel/DeadButton OnMissingChoice not a parameterless method of MenuButtonHandler"
        "dead Dead Panel/Lever OnRelayedTouchDown|OnRelayedTouchDrag|OnRelayedTouchUp answered by no script of its target Panel/Lamp"
        "dead Dead RelayButton SelectSecondOption relayed to the panel Pause (MenuPanel), which does not take it with an int")
    expect_texts("^done " "done levels 1 checked 4 dead 3")
elseif(SCENARIO STREQUAL "overlap")
    set(PROBE overlap-probe)
    # The network counts as there, so the hall shows the cross-promotion
    # views with the stop's pop-up.
    set(ENV{DUZAD_REACHABILITY} 2)
    prepare_demo(OverlapProbe)
    play(${SIZE} 1500)
    include(${CMAKE_CURRENT_LIST_DIR}/Overlap.cmake)
    check_overlap()
else()
    message(FATAL_ERROR "unknown scenario ${SCENARIO}")
endif()
