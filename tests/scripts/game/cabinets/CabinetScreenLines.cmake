# The cabinet screen check's steps, shared by the program tests that look
# for a cabinet's picture in arcade's screenshots (CheckCabinetScreen.cmake,
# titles/CheckCabinetTitleProgram.cmake). They read the framework's log
# lines of <gameId>: the frame of the first emulated frame, the screen's
# rectangle and each shown control's rectangle in screenshot pixels.
# COMPARE is the gfx_screen_compare program.

# cabinet_first_frame(<output> <gameId> <variable>): the frame k of the
# first emulated frame; fails the test without the line.
function(cabinet_first_frame all game_id variable)
    if(NOT all MATCHES "${game_id}: first emulated frame in frame ([0-9]+)\n")
        message(FATAL_ERROR "no first emulated frame of ${game_id}:\n${all}")
    endif()
    set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# cabinet_screen_rectangle(<output> <gameId> <variable>): the last screen
# line's rectangle "x0;y0;x1;y1".
function(cabinet_screen_rectangle all game_id variable)
    string(REGEX MATCHALL "${game_id}: screen at [^\n]*" screens "${all}")
    list(LENGTH screens count)
    if(count EQUAL 0)
        message(FATAL_ERROR "no screen line of ${game_id}:\n${all}")
    endif()
    list(GET screens -1 screen)
    string(REGEX REPLACE "^${game_id}: screen at " "" screen "${screen}")
    separate_arguments(screen)
    set(${variable} ${screen} PARENT_SCOPE)
endfunction()

# cabinet_control_masks(<output> <gameId> <masks variable> <names variable>):
# "--mask x0 y0 x1 y1" for every control line, and the controls' names.
function(cabinet_control_masks all game_id masks_variable names_variable)
    string(REGEX MATCHALL "${game_id}: control [^ ]+ at [^\n]*" controls "${all}")
    set(masks "")
    set(names "")
    foreach(control IN LISTS controls)
        string(REGEX MATCH "^${game_id}: control ([^ ]+) at (.*)$" parts "${control}")
        list(APPEND names ${CMAKE_MATCH_1})
        separate_arguments(rect UNIX_COMMAND "${CMAKE_MATCH_2}")
        list(APPEND masks --mask ${rect})
    endforeach()
    set(${masks_variable} ${masks} PARENT_SCOPE)
    set(${names_variable} ${names} PARENT_SCOPE)
endfunction()

# cabinet_compare_screen(SHOT <png> SCREEN <rect> REMAP <options> MASKS <options>
#                        NAME <name> MATCH <TRUE|FALSE> WHAT <text> PICTURES <png>...)
# Runs gfx_screen_compare; with MATCH TRUE the screen must show the pictures
# (composed in order), with MATCH FALSE it must not (status 1, not a bad
# argument).
function(cabinet_compare_screen)
    cmake_parse_arguments(C "" "SHOT;NAME;MATCH;WHAT" "SCREEN;REMAP;MASKS;PICTURES" ${ARGN})
    execute_process(COMMAND ${COMPARE} ${C_SHOT} --screen ${C_SCREEN} ${C_REMAP} ${C_MASKS} --name ${C_NAME}
                            ${C_PICTURES}
        RESULT_VARIABLE status OUTPUT_VARIABLE compare_out ERROR_VARIABLE compare_err)
    if(C_MATCH AND NOT status EQUAL 0)
        message(FATAL_ERROR "${C_SHOT} does not show ${C_WHAT}, screen ${C_SCREEN}, masks ${C_MASKS}:\n"
                            "${compare_out}${compare_err}")
    elseif(NOT C_MATCH AND NOT status EQUAL 1)
        message(FATAL_ERROR "${C_SHOT} shows ${C_WHAT} as well (status ${status}):\n${compare_out}${compare_err}")
    endif()
endfunction()
