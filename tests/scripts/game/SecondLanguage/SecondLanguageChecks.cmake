# Comparisons the second-language checks share. A probe prints one line per
# frame: "<prefix> frame <n> <text>".

# expect_probe_lines(<prefix> <output> <frame> <text> [<frame> <text>]...)
# Fails unless the probe's line of each frame reads "<prefix> frame <frame>
# <text>" exactly.
function(expect_probe_lines prefix output)
    expect_probe_fields(${prefix} "${output}" "" ${ARGN})
endfunction()

# expect_probe_fields(<prefix> <output> <regex> <frame> <text> ...)
# As expect_probe_lines, for the part of each frame's line the regex picks
# (an empty regex compares the whole line).
function(expect_probe_fields prefix output regex)
    set(pairs ${ARGN})
    list(LENGTH pairs count)
    set(failures "")
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
        math(EXPR j "${i} + 1")
        list(GET pairs ${i} frame)
        list(GET pairs ${j} text)
        string(REGEX MATCH "${prefix} frame ${frame} [^\n]*" line "${output}")
        if(regex STREQUAL "")
            set(field "${line}")
            set(text "${prefix} frame ${frame} ${text}")
        else()
            string(REGEX MATCH "${regex}" field "${line}")
        endif()
        if(NOT field STREQUAL "${text}")
            string(APPEND failures "frame ${frame}: saw '${field}' in '${line}', expected '${text}'\n")
        endif()
    endforeach()
    if(failures)
        message(FATAL_ERROR "${failures}full output:\n${output}")
    endif()
endfunction()
