# textlayout lays text out in the demo data's built-in font (the listing of
# the font's rows is checked with `playerdata builtin`).
execute_process(COMMAND ${PLAYERDATA} demo ${OUTPUT}/Data RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata demo failed: ${status}")
endif()
function(expect_layout text)
    execute_process(COMMAND ${TEXTLAYOUT} --data ${OUTPUT}/Data --text "${text}" ${LAYOUT_ARGS}
        RESULT_VARIABLE status OUTPUT_VARIABLE layout)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "textlayout '${text}' failed: ${status}")
    endif()
    foreach(expected ${ARGN})
        string(REGEX MATCH "${expected}" found "${layout}")
        if(found STREQUAL "")
            message(FATAL_ERROR "missing '${expected}' in:\n${layout}")
        endif()
    endforeach()
    set(last_layout "${layout}" PARENT_SCOPE)
endfunction()

expect_layout("Hello" "vertices: 24\n" "indices: 30\n" "cursors: \\(0, 0\\) \\([1-9][0-9]*, 0\\)")
# 95 printable codes baked: at least 95 glyph records.
string(REGEX MATCH "font: Arial, ([0-9]+) glyphs" found "${last_layout}")
if(CMAKE_MATCH_1 LESS 95)
    message(FATAL_ERROR "the built-in font has too few glyphs:\n${last_layout}")
endif()
# Two lines and a space: 4 x 5 vertices, 3 glyphs drawn.
expect_layout("a b\nc" "vertices: 24\n" "indices: 18\n" "rect: 0 0 [0-9]+ [0-9]+\n")

execute_process(COMMAND ${TEXTLAYOUT} --data ${OUTPUT}/missing --text "Hello" RESULT_VARIABLE status
    OUTPUT_QUIET ERROR_QUIET)
if(status EQUAL 0)
    message(FATAL_ERROR "textlayout on a missing folder succeeded")
endif()
