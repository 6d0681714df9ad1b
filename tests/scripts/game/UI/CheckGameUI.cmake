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
#   coroutine runner whose coroutine ends at once is gone the next frame;
# - list: a scroll list lays its items out on PositionItems, clips the ones
#   outside its viewable area (undrawn and out of the pointer's reach),
#   selects by index and by a tap, and follows a drag in world units; a
#   value control keeps its value within 0..1;
# - overlay (a picture check): a black overlay blackens every pixel, a
#   transparent black or white one leaves the picture as without it;
# - text (a picture check): a white label in the built-in font draws inside
#   its renderer bounds, as wide as its advances and kerning, in white;
#   emptied it leaves the view black; wrapped it drops its second line one
#   line spacing lower.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<ui-scene.txt> -DINPUTS=<tests/data/ui> -DWORK=<folder>
#   -DCHECKS=<the modes above to run, comma-separated>
#   and for the picture checks -DCHANGED=gfx_png_changed -DTEXTLAYOUT=textlayout
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
cmake_policy(SET CMP0057 NEW)
string(REPLACE "," ";" CHECKS "${CHECKS}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{XDG_DATA_HOME} ${WORK}/home)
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
if("pointer" IN_LIST CHECKS)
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
endif()

# Toasts in level 0.
if("toast" IN_LIST CHECKS)
run_probe(toast 64x64 450)
expect_lines("[0-9]+ toast start 1000,650,-500 first True" "[0-9]+ first toast alive False")
line_number("[0-9]+ toast arrived at ([0-9]+) 1000,400,-500" arrived)
within(${arrived} 3000 ${slack_ms} "the toast arrived at")
line_number("[0-9]+ toast leaving at ([0-9]+)" leaving)
within(${leaving} 4000 ${slack_ms} "the toast left at")
line_number("[0-9]+ toast gone at ([0-9]+)" gone)
within(${gone} 7000 ${slack_ms} "the toast was destroyed at")
endif()

# The screen manager per screen class: the UI scale, and the controls' scale
# of (2, 3, 4), enlarged in x and y but for 4:3.
if("screens" IN_LIST CHECKS)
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
endif()

# The intro: three slides of 2 s, then the title, a fade to black over
# 0.5 s and back over 1 s, autorotation back to all, the intro gone and its
# last slide with it (with or without the overlay).
if("intro" IN_LIST CHECKS)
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
endif()

# Scene helpers.
if("helpers" IN_LIST CHECKS)
run_probe(helpers 64x64 4)
expect_lines("[0-9]+ callback 1 two" "[0-9]+ callback calls 1" "[0-9]+ quick ran"
             "1 holder alive (True|False) runner alive True" "2 holder alive False runner alive (True|False)"
             "3 holder alive False runner alive False")
endif()

# The scroll list: with positionItemsImmediately clear the items wait at
# the list's origin until PositionItems stacks them 3 units apart from the
# top of the 6-unit viewable area; the two below it are clipped. A bad
# index leaves the selection. Then (list.txt) a tap selects item 1, a tap
# on the clipped item 2 reaches no item, and a drag of 18 points (3.25
# units of the 64-point view of 11.55 units) scrolls item 0 out at the top
# and items 2 and 3 in.
if("list" IN_LIST CHECKS)
run_probe(list 64x64 60 --input ${INPUTS}/list.txt)
expect_lines("0 deferred item 0 at 0,0,0 count 1"
             "0 list positioned 0:1.5:shown:drawn:0 1:-1.5:shown:drawn:0 2:-4.5:clipped:hidden:0 3:-7.5:clipped:hidden:0 selected -1"
             "0 list selected 3 0:1.5:shown:drawn:0 1:-1.5:shown:drawn:0 2:-4.5:clipped:hidden:0 3:-7.5:clipped:hidden:1 selected 3"
             "0 list selected 7 .* selected 3"
             "0 bar values 0.25 1 1 0 changes 3" "0 holder value 0.5"
             "20 list frame 20 0:1.5:shown:drawn:0 1:-1.5:shown:drawn:1 .* selected 1"
             "40 list frame 40 .* selected 1"
             "60 list frame 60 0:4.75:clipped:hidden:0 1:1.75:shown:drawn:[0-9] 2:-1.25:shown:drawn:0 3:-4.25:shown:drawn:0 selected 1")
set(item_events "")
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9]+ item ([0-9-]+) event ([0-9])$")
        list(APPEND item_events "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
    endif()
endforeach()
# The tap on item 1, then the drag on it: press, drags, release.
if(NOT item_events STREQUAL "1:1;1:3;1:1;1:7;1:7;1:7;1:2")
    fail("the list items heard '${item_events}'")
endif()
endif()

# changed_share(<png> <reference png> <x0> <y0> <x1> <y1> <threshold> <variable>):
# the percentage of the rectangle's pixels (from the top left) where the two
# pictures differ by more than the threshold in some channel.
function(changed_share png reference x0 y0 x1 y1 threshold variable)
    execute_process(COMMAND ${CHANGED} ${png} ${reference} ${x0} ${y0} ${x1} ${y1} ${threshold}
        RESULT_VARIABLE status OUTPUT_VARIABLE share ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        fail("gfx_png_changed ${png} ${reference}: ${error}")
    endif()
    string(STRIP "${share}" share)
    set(${variable} ${share} PARENT_SCOPE)
endfunction()

function(expect_unchanged png reference what)
    changed_share(${png} ${reference} 0 0 ${ARGN} 0 share)
    if(NOT share STREQUAL "0.00")
        fail("${what}: ${share}% of the pixels of ${png} differ from ${reference}")
    endif()
endfunction()

# The overlay over the label's white text: frame 120 black, frame 180
# (transparent black) and frame 240 (transparent white) as frame 60 without
# an overlay; SetColor before the overlay exists changes nothing.
if("overlay" IN_LIST CHECKS)
run_probe(overlay 64x64 240 --screenshots ${WORK}/overlay)
expect_lines("0 no overlay color 0,0,0,0" "70 overlay color 0,0,0,1" "130 overlay color 0,0,0,0"
             "190 overlay color 1,1,1,0")
set(shots ${WORK}/overlay)
changed_share(${shots}/frame-000060.png ${INPUTS}/black-64x64.png 0 0 64 64 0 lit)
if(lit STREQUAL "0.00")
    fail("the label draws nothing without the overlay")
endif()
expect_unchanged(${shots}/frame-000120.png ${INPUTS}/black-64x64.png "a black overlay" 64 64)
expect_unchanged(${shots}/frame-000180.png ${shots}/frame-000060.png "a transparent black overlay" 64 64)
expect_unchanged(${shots}/frame-000240.png ${shots}/frame-000060.png "a transparent white overlay" 64 64)
endif()

# hundredths(<decimal> <variable>): a number with at most two decimals as
# a whole number of hundredths ("-1.5" gives -150).
function(hundredths value variable)
    if(NOT value MATCHES "^(-?)([0-9]+)(\\.([0-9]+))?$")
        fail("'${value}' is not a decimal number")
    endif()
    set(sign "${CMAKE_MATCH_1}")
    set(whole "${CMAKE_MATCH_2}")
    string(SUBSTRING "${CMAKE_MATCH_4}00" 0 2 part)
    math(EXPR n "${sign}(${whole} * 100 + 1${part} - 100)")
    set(${variable} ${n} PARENT_SCOPE)
endfunction()

# lit_rows(<png> <x0> <x1> <y0> <y1> <first> <last>): the first and last row
# of [y0, y1) whose pixels in [x0, x1) are not all black.
function(lit_rows png x0 x1 y0 y1 first last)
    set(found_first -1)
    set(found_last -1)
    math(EXPR end "${y1} - 1")
    foreach(y RANGE ${y0} ${end})
        math(EXPR below "${y} + 1")
        changed_share(${png} ${INPUTS}/black-160x120.png ${x0} ${y} ${x1} ${below} 0 share)
        if(NOT share STREQUAL "0.00")
            if(found_first EQUAL -1)
                set(found_first ${y})
            endif()
            set(found_last ${y})
        endif()
    endforeach()
    set(${first} ${found_first} PARENT_SCOPE)
    set(${last} ${found_last} PARENT_SCOPE)
endfunction()

# The label "ARCADE 123" in white on black, one world unit a pixel (160 x
# 120): its bounds as wide as the built-in font's advances and kerning (the
# engine's own text layout of the font, textlayout), its pixels inside them,
# at both ends, and its fully covered pixels white within 2 in every
# channel. Emptied (frame 120) the view is black. Wrapped at three quarters
# of its width (frame 180), "ARCADE" stays where it was and "123" comes
# down one line spacing of the font, to the start of the line.
if("text" IN_LIST CHECKS)
execute_process(COMMAND ${TEXTLAYOUT} --data ${data} --text "ARCADE 123"
    RESULT_VARIABLE status OUTPUT_VARIABLE layout ERROR_VARIABLE error)
if(NOT status EQUAL 0)
    fail("textlayout failed: ${error}")
endif()
if(NOT layout MATCHES "line spacing ([0-9.]+)\n")
    fail("textlayout gives no line spacing:\n${layout}")
endif()
set(spacing ${CMAKE_MATCH_1})
if(NOT spacing MATCHES "^[0-9]+$")
    fail("the built-in font's line spacing ${spacing} is not whole pixels")
endif()
string(REGEX MATCHALL "\\(([0-9.]+), 0\\)" cursors "${layout}")
list(LENGTH cursors count)
if(NOT count EQUAL 11)
    fail("textlayout gives ${count} cursors on one line:\n${layout}")
endif()
list(GET cursors 7 digits_cursor)
list(GET cursors 10 end_cursor)
string(REGEX REPLACE "\\(([0-9.]+), 0\\)" "\\1" digits_at "${digits_cursor}")
string(REGEX REPLACE "\\(([0-9.]+), 0\\)" "\\1" advance "${end_cursor}")

run_probe(text 160x120 180 --screenshots ${WORK}/text)
set(shots ${WORK}/text)
line_number("10 text full screen [-0-9. ]+ pixels ([0-9 ]+) width [0-9.]+ lines 1 enabled True" rect)
line_number("10 text full screen [-0-9. ]+ pixels [0-9 ]+ width ([0-9.]+) lines 1 enabled True" width)
hundredths(${width} w)
hundredths(${advance} a)
within(${w} ${a} 1 "the bounds' width in hundredths of a unit, against the advances and kerning")
separate_arguments(rect)
list(GET rect 0 x0)
list(GET rect 1 y0)
list(GET rect 2 x1)
list(GET rect 3 y1)
# Nothing outside the bounds, a pixel of slack round them.
set(picture ${shots}/frame-000060.png)
math(EXPR left "${x0} - 1")
math(EXPR right "${x1} + 1")
math(EXPR above "${y0} - 1")
math(EXPR below "${y1} + 1")
foreach(band "0 0 160 ${above}" "0 ${below} 160 120" "0 0 ${left} 120" "${right} 0 160 120")
    separate_arguments(band)
    changed_share(${picture} ${INPUTS}/black-160x120.png ${band} 0 share)
    if(NOT share STREQUAL "0.00")
        fail("the label draws ${share}% of the pixels of (${band}) outside its bounds ${rect}")
    endif()
endforeach()
# Drawn at both ends of the bounds.
math(EXPR third "(${x1} - ${x0}) / 3")
math(EXPR first_third "${x0} + ${third}")
math(EXPR last_third "${x1} - ${third}")
foreach(part "${x0} ${y0} ${first_third} ${y1}" "${last_third} ${y0} ${x1} ${y1}")
    separate_arguments(part)
    changed_share(${picture} ${INPUTS}/black-160x120.png ${part} 0 share)
    if(share STREQUAL "0.00")
        fail("the label draws nothing in (${part}) of its bounds ${rect}")
    endif()
endforeach()
# Every pixel bright in some channel is white within 2 in all of them: the
# bright share and the share that is not white make up the whole.
changed_share(${picture} ${INPUTS}/black-160x120.png ${rect} 252 bright)
changed_share(${picture} ${INPUTS}/white-160x120.png ${rect} 2 not_white)
hundredths(${bright} b)
hundredths(${not_white} n)
math(EXPR sum "${b} + ${n}")
if(b EQUAL 0 OR NOT sum EQUAL 10000)
    fail("of the label's bounds ${bright}% are bright and ${not_white}% not white")
endif()

expect_lines("80 text empty lines 0 width 0")
expect_unchanged(${shots}/frame-000120.png ${INPUTS}/black-160x120.png "the emptied label" 160 120)

# Wrapped: two lines; "ARCADE" as before, "123" one line spacing lower.
expect_lines("140 text wrapped screen [-0-9. ]+ pixels [0-9 ]+ width [0-9.]+ lines 2 enabled True")
set(wrapped ${shots}/frame-000180.png)
math(EXPR digits_x "${x0} + ${digits_at}")
changed_share(${wrapped} ${picture} 0 0 ${digits_x} ${below} 0 share)
if(NOT share STREQUAL "0.00")
    fail("the first line changed when wrapped: ${share}% of its pixels")
endif()
math(EXPR bottom "${y1} + ${spacing} + 2")
if(bottom GREATER 120)
    set(bottom 120)
endif()
lit_rows(${picture} ${digits_x} ${right} 0 120 top_before bottom_before)
lit_rows(${wrapped} ${digits_x} ${right} 0 120 top_after bottom_after)
if(NOT top_after EQUAL -1)
    fail("the digits are still on the first line, rows ${top_after} to ${bottom_after}")
endif()
math(EXPR digits_width "${right} - ${digits_x}")
math(EXPR line_end "${x0} + ${digits_width}")
lit_rows(${wrapped} ${left} ${line_end} ${below} ${bottom} top_after bottom_after)
math(EXPR top_expected "${top_before} + ${spacing}")
math(EXPR bottom_expected "${bottom_before} + ${spacing}")
if(NOT top_after EQUAL top_expected OR NOT bottom_after EQUAL bottom_expected)
    fail("the second line takes rows ${top_after} to ${bottom_after}, not ${top_expected} to ${bottom_expected}")
endif()
endif()
