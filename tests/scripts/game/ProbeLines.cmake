# The lines a test probe prints, "<PROBE> frame <n> <text>", and the checks
# the program checks make over them. Set PROBE (the lines' prefix) and
# SCENARIO (named in the messages), then:
#   probe_lines(<output>)   `lines`, the probe's lines in order, and `seen`,
#                           the same one per line for the messages
#   texts(<regex> <variable>)           the texts (after "frame <n> ") of the
#                                       lines that match, in order
#   expect_texts(<regex> <text>...)     exactly these lines match
#   frame_of(<text> <variable>)         the frame of the first line with that
#                                       text; fails when there is none
# A check that defines its own fail(<why>) macro has its failures go there.
macro(probe_lines output)
    string(REGEX MATCHALL "${PROBE} frame [0-9]+ [^\n]*" lines "${output}")
    string(REPLACE ";" "\n" seen "${lines}")
endmacro()

macro(probe_fail why)
    if(COMMAND fail)
        fail("${why}")
    else()
        message(FATAL_ERROR "${SCENARIO}: ${why}\nthe probe saw:\n${seen}")
    endif()
endmacro()

function(texts regex variable)
    set(found "")
    foreach(line ${lines})
        if(line MATCHES "^${PROBE} frame [0-9]+ (.*)$")
            set(text "${CMAKE_MATCH_1}")
            if(text MATCHES "${regex}")
                list(APPEND found "${text}")
            endif()
        endif()
    endforeach()
    set(${variable} "${found}" PARENT_SCOPE)
endfunction()

function(expect_texts regex)
    texts("${regex}" found)
    if(NOT found STREQUAL "${ARGN}")
        string(REPLACE ";" "\n" wanted "${ARGN}")
        string(REPLACE ";" "\n" got "${found}")
        probe_fail("the lines matching '${regex}' are\n${got}\nnot\n${wanted}")
    endif()
endfunction()

function(frame_of text variable)
    foreach(line ${lines})
        if(line MATCHES "^${PROBE} frame ([0-9]+) (.*)$" AND CMAKE_MATCH_2 STREQUAL "${text}")
            set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    probe_fail("no line '${text}'")
endfunction()
