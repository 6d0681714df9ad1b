# A title's home-made sound files, one soundgen tone per sound id, in the
# title's ROM folder of a sandbox:
#
#   duzad_add_title_sounds(<target> SANDBOX_ROOT <folder> GAME_ID <gameId>
#                          PATTERN <file name with %d> IDS <ids...> [LOOPED <ids...>]
#                          [RATE <Hz>])
#
# writes <folder>/Documents/Roms/<gameId>/sounds/<pattern with the id> for
# each id (a word is an id or a range A-B) when <target> builds (part of
# ALL). The sandbox root is the folder two levels above the player's Data
# folder: build/ for `make run` (build/demo/Data), a work folder for a test.
include_guard(GLOBAL)

function(duzad_add_title_sounds target)
    cmake_parse_arguments(S "" "SANDBOX_ROOT;GAME_ID;PATTERN;RATE" "IDS;LOOPED" ${ARGN})
    if(NOT S_SANDBOX_ROOT OR NOT S_GAME_ID OR NOT S_PATTERN OR NOT S_IDS)
        message(FATAL_ERROR "duzad_add_title_sounds(${target}): SANDBOX_ROOT, GAME_ID, PATTERN and IDS are needed")
    endif()
    set(folder ${S_SANDBOX_ROOT}/Documents/Roms/${S_GAME_ID}/sounds)
    set(outputs "")
    foreach(word ${S_IDS})
        if(word MATCHES "^([0-9]+)-([0-9]+)$")
            set(first ${CMAKE_MATCH_1})
            set(last ${CMAKE_MATCH_2})
        else()
            set(first ${word})
            set(last ${word})
        endif()
        foreach(id RANGE ${first} ${last})
            string(REPLACE "%d" "${id}" name "${S_PATTERN}")
            list(APPEND outputs ${folder}/${name})
        endforeach()
    endforeach()
    set(options --out ${folder} --pattern ${S_PATTERN})
    if(S_RATE)
        list(APPEND options --rate ${S_RATE})
    endif()
    if(S_LOOPED)
        string(REPLACE ";" "," looped "${S_LOOPED}")
        list(APPEND options --looped ${looped})
    endif()
    add_custom_command(OUTPUT ${outputs}
        COMMAND $<TARGET_FILE:soundgen> ${options} ${S_IDS}
        DEPENDS soundgen
        COMMENT "Generating the sounds of ${S_GAME_ID} in ${folder}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
