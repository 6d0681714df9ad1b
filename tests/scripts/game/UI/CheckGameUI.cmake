# Runs arcade headless on the UIProbe's data once per probe mode and checks
# the probe's lines (see UIProbe.cs):
# - pointer: a tap gives press then tap, a drag beyond 10 points released
#   over the button press, drag, release, released off it press, drag,
#   release-off; a press held beyond the tap time releases; the non-UI
#   listener hears only the tap beside the button, the pointer listener
#   every event; the button's method runs its delay after the tap;
# - toast: a second toast destroys the first at once; in level 0 the toast
#   starts at (1000, 650, -500), is at (1000, 400, -500) at 3 s and is gone
#   at about 7 s;
# - screens: the UI scale and the cabinet controls' scale per screen class,
#   the third child with withThird, a second manager removing itself;
# - intro: Title 6 s after start with three slides of 2 s, the fades of
#   0.5 s and 1 s, autorotation back to all, the intro removed; with no
#   slides Title at once; without the overlay the intro goes right after;
# - helpers: a one-shot callback runs once, then its object goes; a
#   coroutine runner whose coroutine ends at once is gone the next frame.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<ui-scene.txt> -DINPUTS=<tests/data/ui> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

# run_probe(<mode> <size> <frames> [arcade options]...): the probe's lines,
# without the "ui-probe " prefix, land in lines.
function(run_probe mode size frames)
    run_test_program("arcade (${mode} ${size})" WORKING_DIRECTORY ${WORK}
        COMMAND ${CMAKE_COMMAND} -E env UI_PROBE=${mode}
                ${ARCADE} --headless --data ${data} --size ${size} --frames ${frames} --frame-time 0.0166667
                --prefs ${WORK}/${mode}-prefs.json ${ARGN})
    string(REGEX MATCHALL "ui-probe [^\n]*" found "${out}")
    string(REPLACE "ui-probe " "" found "${found}")
    set(lines "${found}" PARENT_SCOPE)
    set(out "${out}${err}" PARENT_SCOPE)
endfunction()

function(fail what)
    string(REPLACE ";" "\n" seen "${lines}")
    message(FATAL_ERROR "${what}\nprobe lines:\n${seen}\noutput:\n${out}")
endfunction()

# expect_lines(<regex>...): each pattern matches one of the lines.
function(expect_lines)
    foreach(pattern IN LISTS ARGN)
        set(matched FALSE)
        foreach(line IN LISTS lines)
            if(line MATCHES "^${pattern}$")
                set(matched TRUE)
            endif()
        endforeach()
        if(NOT matched)
            fail("no probe line matches '${pattern}'")
        endif()
    endforeach()
endfunction()

# events_of(<kind> <variable>): the event numbers of one kind's lines in order.
function(events_of kind variable)
    set(events "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[0-9]+ ${kind} ([0-9])")
            list(APPEND events ${CMAKE_MATCH_1})
        endif()
    endforeach()
    set(${variable} "${events}" PARENT_SCOPE)
endfunction()

# within(<value> <expected> <tolerance> <what>)
function(within value expected tolerance what)
    abs_difference(${value} ${expected} d)
    if(d GREATER ${tolerance})
        fail("${what}: ${value}, not ${expected} within ${tolerance}")
    endif()
endfunction()

# line_number(<regex with one group> <variable>): the group of the first
# line that matches.
function(line_number pattern variable)
    foreach(line IN LISTS lines)
        if(line MATCHES "^${pattern}$")
            set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    fail("no probe line matches '${pattern}'")
endfunction()

# One frame of the simulated clock, in milliseconds, and some slack for the
# engine's first frame.
set(frame_ms 17)
set(slack_ms 40)

# Pointer table.
run_probe(pointer 64x64 120 --input ${INPUTS}/pointer.txt)
events_of(button button_events)
events_of(nonui nonui_events)
events_of(any any_events)
# tap; drag released over; drag released off; held past the tap time.
if(NOT button_events STREQUAL "1;3;1;7;2;1;7;6;1;2")
    fail("the button's events are '${button_events}'")
endif()
if(NOT nonui_events STREQUAL "1;3")
    fail("the non-UI listener heard '${nonui_events}'")
endif()
if(NOT any_events STREQUAL "1;3;1;7;2;1;7;6;1;3;1;2")
    fail("the pointer listener heard '${any_events}'")
endif()
expect_lines("[0-9]+ button 2 own True at [0-9]+" "[0-9]+ button 6 own False at [0-9]+")
line_number("[0-9]+ button 3 own True at ([0-9]+)" tapped)
line_number("[0-9]+ invoked at ([0-9]+)" invoked)
math(EXPR waited "${invoked} - ${tapped}")
within(${waited} 500 ${frame_ms} "the button's method ran after")

# Toasts in level 0.
run_probe(toast 64x64 450)
expect_lines("[0-9]+ toast start 1000,650,-500 first True" "[0-9]+ first toast alive False")
line_number("[0-9]+ toast arrived at ([0-9]+) 1000,400,-500" arrived)
within(${arrived} 3000 ${slack_ms} "the toast arrived at")
line_number("[0-9]+ toast leaving at ([0-9]+)" leaving)
within(${leaving} 4000 ${slack_ms} "the toast left at")
line_number("[0-9]+ toast gone at ([0-9]+)" gone)
within(${gone} 7000 ${slack_ms} "the toast was destroyed at")

# The screen manager per screen class: the UI scale, and the controls' scale
# of (2, 3, 4), enlarged in x and y but for 4:3.
foreach(row "1024x768 1 0.75 2,3,4" "960x640 0 0.5 3,4.5,4" "1136x640 2 0.5 3,4.5,4")
    separate_arguments(row)
    list(GET row 0 size)
    list(GET row 1 class)
    list(GET row 2 scale)
    list(GET row 3 s)
    run_probe(screens ${size} 3)
    expect_lines("[0-9]+ instance without prefab True"
                 "[0-9]+ scale ${scale} class ${class}"
                 "[0-9]+ attached third False PauseButton=${s} CoinButton=${s}"
                 "[0-9]+ attached third True PauseButton=${s} CoinButton=${s} RotateButton=${s}"
                 "[0-9]+ unset factory True"
                 "2 second manager alive False instance kept True copies left False")
endforeach()

# The intro: three slides of 2 s, then the title, a fade to black over
# 0.5 s and back over 1 s, autorotation back to all, the intro gone and its
# last slide with it (with or without the overlay).
run_probe(intro 64x64 500)
line_number("[0-9]+ title at ([0-9]+)" title)
within(${title} 6000 ${frame_ms} "the title came at")
line_number("[0-9]+ alpha full at ([0-9]+)" full)
within(${full} 6500 ${slack_ms} "the overlay was black at")
line_number("[0-9]+ alpha clear at ([0-9]+)" clear)
within(${clear} 7500 ${slack_ms} "the overlay was clear again at")
line_number("[0-9]+ intro gone at ([0-9]+) autorotation True slide shown False" gone)
within(${gone} 7500 ${slack_ms} "the intro was removed at")
run_probe(intro-none 64x64 30)
line_number("[0-9]+ title at ([0-9]+)" title)
within(${title} 0 ${frame_ms} "with no slides the title came at")
run_probe(intro-nofade 64x64 420)
line_number("[0-9]+ title at ([0-9]+)" title)
line_number("[0-9]+ intro gone at ([0-9]+) autorotation False slide shown False" gone)
math(EXPR after "${gone} - ${title}")
within(${after} 0 ${frame_ms} "without an overlay the intro went after the title by")

# Scene helpers.
run_probe(helpers 64x64 4)
expect_lines("[0-9]+ callback 1 two" "[0-9]+ callback calls 1" "[0-9]+ quick ran"
             "1 holder alive (True|False) runner alive True" "2 holder alive False runner alive (True|False)"
             "3 holder alive False runner alive False")
