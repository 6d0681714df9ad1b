# Every on-screen control of a family of cabinets, touched in the running
# program. TABLE lists the touches, one a line:
#
#   <gameId> <control> <x> <y> <from> <to> <bits|!bits|-> [<dx> <dy>]
#
# a finger put down on the control at (x, y) (screenshot pixels at
# 1024 x 768, origin top left) in frame <from>, moved by (dx, dy) two frames
# later when given (a stick pushed to one side), and lifted in frame <to>.
# For each cabinet of the table, arcade enters it from the demo's data (its
# home-made set installed into WORK/Documents/Roms/<gameId>) headless on the
# simulated clock with those touches as its --input file and the input-bits
# log switched on (ARCADE_LOG_INPUT). Then:
# - every touched point lies inside the control's logged rectangle;
# - for a line with bits: the input bits handed to the driver lack those bits
#   the frame before the finger lands, hold all of them in some frame while it
#   is down (or as it is lifted), and lack them again a few frames later.
# - for a line with !bits: none of those bits reach the driver while the
#   finger is down (a control that is hidden then).
# A line with "-" is a control whose press sets no bits (the coin button,
# which also shows the controls that wait for the first coin, or a start
# button): its point is still checked, and what it does shows in the lines
# after it. The control "ConfirmButton" is the confirm button of the
# instructions page that a cabinet's first coin opens (on the pause panel, not
# one of the cabinet's controls): its touch puts the coin in and resumes, so
# the controls that wait for the first coin show; the check asks that the
# instructions page was opened before it.
#   -DARCADE=... -DPLAYERDATA=... -DTESTDATA=... -DROM_SETS=... -DROM_DIR=<build/roms>
#   -DROLES_<gameId>=<a|b|...> for every cabinet of the table -DTABLE=<file> -DWORK=<folder>
cmake_policy(VERSION 3.20)
include(${TESTDATA})
include(${ROM_SETS})
file(REMOVE_RECURSE ${WORK})

file(STRINGS ${TABLE} table_lines)
set(games "")
set(case_count 0)
foreach(line IN LISTS table_lines)
    string(REGEX REPLACE "#.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
        continue()
    endif()
    separate_arguments(fields UNIX_COMMAND "${line}")
    list(LENGTH fields field_count)
    if(NOT (field_count EQUAL 7 OR field_count EQUAL 9))
        message(FATAL_ERROR "${TABLE}: a line needs 7 or 9 fields: ${line}")
    endif()
    list(GET fields 0 game)
    if(NOT game IN_LIST games)
        list(APPEND games ${game})
    endif()
    set(case_${case_count} ${fields})
    math(EXPR case_count "${case_count} + 1")
endforeach()
if(case_count EQUAL 0)
    message(FATAL_ERROR "${TABLE} holds no touches")
endif()
math(EXPR last_case "${case_count} - 1")

set(ENV{XDG_DATA_HOME} ${WORK}/home)
set(app ${WORK}/app)
build_demo_data(${app}/Data)

# bits_at(<changes> <frame> <variable>): the input bits of a frame, from the
# logged changes "frame;bits;frame;bits;..." (0 before the first).
function(bits_at changes frame variable)
    set(bits 0)
    list(LENGTH changes n)
    set(i 0)
    while(i LESS n)
        list(GET changes ${i} at)
        math(EXPR j "${i} + 1")
        if(at GREATER frame)
            break()
        endif()
        list(GET changes ${j} bits)
        math(EXPR i "${i} + 2")
    endwhile()
    set(${variable} ${bits} PARENT_SCOPE)
endfunction()

foreach(game IN LISTS games)
    # The touches of this cabinet as its input file.
    set(input "")
    set(frames 0)
    foreach(index RANGE ${last_case})
        set(fields ${case_${index}})
        list(GET fields 0 case_game)
        if(NOT case_game STREQUAL game)
            continue()
        endif()
        list(GET fields 2 x)
        list(GET fields 3 y)
        list(GET fields 4 from)
        list(GET fields 5 to)
        string(APPEND input "${from} touch begin 0 ${x} ${y}\n")
        set(end_x ${x})
        set(end_y ${y})
        list(LENGTH fields field_count)
        if(field_count EQUAL 9)
            list(GET fields 7 dx)
            list(GET fields 8 dy)
            math(EXPR end_x "${x} + ${dx}")
            math(EXPR end_y "${y} + ${dy}")
            math(EXPR moved "${from} + 2")
            string(APPEND input "${moved} touch move 0 ${end_x} ${end_y}\n")
        endif()
        string(APPEND input "${to} touch end 0 ${end_x} ${end_y}\n")
        if(to GREATER frames)
            set(frames ${to})
        endif()
    endforeach()
    math(EXPR frames "${frames} + 30")
    set(run ${WORK}/${game})
    file(WRITE ${run}/touches.txt "${input}")
    if(NOT DEFINED ROLES_${game})
        message(FATAL_ERROR "no ROLES_${game} given for ${game}")
    endif()
    string(REPLACE "|" ";" roles "${ROLES_${game}}")
    duzad_install_rom_set(${game} ${ROM_DIR}/${game} ${WORK} ROLES ${roles})

    run_test_program(arcade COMMAND ${CMAKE_COMMAND} -E env ARCADE_CABINET=${game} ARCADE_LOG_INPUT=1
                                    SDL_AUDIODRIVER=dummy
                                    ${ARCADE} --headless --app ${app} --size 1024x768 --frame-time 0.0166667
                                    --frames ${frames} --prefs ${run}/prefs.json --input ${run}/touches.txt)
    set(all "${out}${err}")
    file(WRITE ${run}/run.log "${all}")

    string(REGEX MATCHALL "${game}: input bits [0-9a-f]+ in frame [0-9]+" lines "${all}")
    set(changes "")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "bits ([0-9a-f]+) in frame ([0-9]+)" parsed "${line}")
        math(EXPR bits "0x${CMAKE_MATCH_1}")
        list(APPEND changes ${CMAKE_MATCH_2} ${bits})
    endforeach()

    foreach(index RANGE ${last_case})
        set(fields ${case_${index}})
        list(GET fields 0 case_game)
        if(NOT case_game STREQUAL game)
            continue()
        endif()
        list(GET fields 1 control)
        list(GET fields 2 x)
        list(GET fields 3 y)
        list(GET fields 4 from)
        list(GET fields 5 to)
        list(GET fields 6 mask)
        set(what "${game}'s ${control} touched at ${x} ${y} in frames ${from} to ${to}")

        if(control STREQUAL "ConfirmButton")
            if(NOT all MATCHES "MenuPanel.Open [0-9]+ 2\n")
                message(FATAL_ERROR "${what}: the first coin opened no instructions page (see ${run}/run.log)")
            endif()
            continue()
        endif()

        # The point lies on the control as it was last placed.
        string(REGEX MATCHALL "${game}: control ${control} at [-0-9.]+ [-0-9.]+ [-0-9.]+ [-0-9.]+\n" places "${all}")
        list(LENGTH places place_count)
        if(place_count EQUAL 0)
            message(FATAL_ERROR "no place of ${game}'s ${control} logged (see ${run}/run.log)")
        endif()
        list(GET places -1 place)
        string(REGEX MATCH "at ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)" parsed "${place}")
        set(rect ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
        list(TRANSFORM rect REPLACE "\\..*$" "")
        list(GET rect 0 x0)
        list(GET rect 1 y0)
        list(GET rect 2 x1)
        list(GET rect 3 y1)
        if(x LESS x0 OR x GREATER x1 OR y LESS y0 OR y GREATER y1)
            message(FATAL_ERROR "the touch at ${x} ${y} misses ${game}'s ${control} at ${rect}: move it in ${TABLE}")
        endif()

        if(mask STREQUAL "-")
            continue()
        endif()
        math(EXPR lifted "${to} + 4")
        if(mask MATCHES "^!(.*)$")
            math(EXPR mask "${CMAKE_MATCH_1}")
            foreach(frame RANGE ${from} ${lifted})
                bits_at("${changes}" ${frame} bits)
                math(EXPR seen "${bits} & ${mask}")
                if(NOT seen EQUAL 0)
                    message(FATAL_ERROR "${what}: the bits ${mask} reached the driver (${bits} in frame ${frame}); "
                                        "changes (frame;bits): ${changes}")
                endif()
            endforeach()
            continue()
        endif()
        math(EXPR mask "${mask}")
        math(EXPR before "${from} - 1")
        bits_at("${changes}" ${before} bits)
        math(EXPR seen "${bits} & ${mask}")
        if(NOT seen EQUAL 0)
            message(FATAL_ERROR "${what}: the bits ${mask} were already set before (${bits}); "
                                "changes (frame;bits): ${changes}")
        endif()
        # A touch of frame f reaches the driver a frame or two later; a tap
        # button acts when the finger is lifted.
        set(held FALSE)
        foreach(frame RANGE ${from} ${lifted})
            bits_at("${changes}" ${frame} bits)
            math(EXPR seen "${bits} & ${mask}")
            if(seen EQUAL mask)
                set(held TRUE)
                break()
            endif()
        endforeach()
        if(NOT held)
            message(FATAL_ERROR "${what}: the bits ${mask} never reached the driver; "
                                "changes (frame;bits): ${changes}\n(see ${run}/run.log)")
        endif()
        math(EXPR after "${to} + 8")
        bits_at("${changes}" ${after} bits)
        math(EXPR seen "${bits} & ${mask}")
        if(NOT seen EQUAL 0)
            message(FATAL_ERROR "${what}: the bits ${mask} stayed after the finger left (${bits} in frame ${after}); "
                                "changes (frame;bits): ${changes}")
        endif()
    endforeach()
endforeach()
