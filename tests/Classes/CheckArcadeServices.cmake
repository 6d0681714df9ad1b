# Runs arcade headless on Data folders built from tests/data/services-scene.txt,
# whose probe script (Assets/ServiceProbe.cs) uses the program's services as
# its fields say, and on the demo data:
# - a script's screenshot request becomes a PNG of the window's size in the
#   Documents folder; two runs on the simulated clock (--frame-time) write the
#   same picture and the same probe lines;
# - the loaded player settings apply: accelerometerFrequency 0 stops the
#   accelerometer watchdog's line (the demo's default 60 prints it), and
#   use32BitDisplayBuffer changes the surface's colour depth and so the picture;
# - a script's Application.targetFrameRate of 60 gives twice the frames of 30
#   over the same game time;
# - a scripted "text" line reaches the on-screen keyboard's text and
#   Input.inputString, and Return finishes the keyboard;
# - Application.OpenURL hands a URL full of shell metacharacters unchanged, as
#   the one argument, to the opener program (--url-opener); headless without
#   one the URL is only logged;
# - --frames 130 --screenshots DIR writes the frames 60 and 120.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<services-scene.txt> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(READ ${SCENE} scene_template)

# Builds <WORK>/<name>/Data from the scene with the given player settings and
# probe fields (description lines).
function(build_data name settings fields)
    string(REPLACE "@PLAYER_SETTINGS@" "${settings}" scene "${scene_template}")
    string(REPLACE "@PROBE_FIELDS@" "${fields}" scene "${scene}")
    file(WRITE ${WORK}/${name}.txt "${scene}")
    build_arcade_data(${WORK}/${name}.txt ${WORK}/${name}/Data)
endfunction()

# Runs arcade headless on <WORK>/<name>/Data with its own Documents folder
# (<WORK>/<run>-xdg) and preferences; the output lands in the variable out.
function(run_arcade name run)
    run_test_program("arcade on ${name} (${run})" WORKING_DIRECTORY ${WORK}
        COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/${run}-xdg
                ${ARCADE} --headless --data ${WORK}/${name}/Data --prefs ${WORK}/${run}-prefs.json ${ARGN})
    set(out "${out}" PARENT_SCOPE)
endfunction()

# Fails unless path is a PNG of width x height.
function(check_png path width height)
    if(NOT EXISTS ${path})
        message(FATAL_ERROR "no picture at ${path}")
    endif()
    file(READ ${path} header LIMIT 24 HEX)
    math(EXPR w "${width}" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR h "${height}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${w}" 2 -1 w)
    string(SUBSTRING "${h}" 2 -1 h)
    string(LENGTH "${w}" wl)
    string(LENGTH "${h}" hl)
    foreach(i RANGE ${wl} 7)
        string(PREPEND w "0")
    endforeach()
    foreach(i RANGE ${hl} 7)
        string(PREPEND h "0")
    endforeach()
    string(TOLOWER "89504e470d0a1a0a0000000d49484452${w}${h}" expected)
    if(NOT header STREQUAL expected)
        message(FATAL_ERROR "${path} is not a ${width} x ${height} PNG: ${header}")
    endif()
endfunction()

function(probe_lines text variable)
    string(REGEX MATCHALL "service-probe [^\n]*" lines "${text}")
    set(${variable} "${lines}" PARENT_SCOPE)
endfunction()

set(documents arcade-collection/Documents)

# Screenshots and the settings.
build_data(shot16 "    accelerometerFrequency 0" "    screenshot \"probe.png\"\n    seconds 0.3")
build_data(shot32 "    accelerometerFrequency 0\n    use32BitDisplayBuffer 1" "    screenshot \"probe.png\"\n    seconds 0.3")
run_arcade(shot16 shot16a --size 320x480 --frame-time 0.02)
set(first "${out}")
run_arcade(shot16 shot16b --size 320x480 --frame-time 0.02)
set(second "${out}")
run_arcade(shot32 shot32 --size 320x480 --frame-time 0.02)
if(NOT first MATCHES "service-probe shot requested")
    message(FATAL_ERROR "the probe asked for no screenshot:\n${first}")
endif()
foreach(run shot16a shot16b shot32)
    check_png(${WORK}/${run}-xdg/${documents}/probe.png 320 480)
endforeach()
probe_lines("${first}" first_lines)
probe_lines("${second}" second_lines)
if(NOT first_lines STREQUAL second_lines OR NOT first_lines MATCHES "service-probe target -1 frames 1[5-7] time 0.30")
    message(FATAL_ERROR "two runs on the simulated clock differ or did not take 0.02 s a frame:\n"
                        "${first_lines}\n${second_lines}")
endif()
file(SHA256 ${WORK}/shot16a-xdg/${documents}/probe.png shot16a)
file(SHA256 ${WORK}/shot16b-xdg/${documents}/probe.png shot16b)
file(SHA256 ${WORK}/shot32-xdg/${documents}/probe.png shot32)
if(NOT shot16a STREQUAL shot16b)
    message(FATAL_ERROR "the same frame gave two different pictures")
endif()
if(shot16a STREQUAL shot32)
    message(FATAL_ERROR "use32BitDisplayBuffer did not change the surface's colour depth")
endif()
if(first MATCHES "force accelerometer registration")
    message(FATAL_ERROR "accelerometerFrequency 0 of the data did not stop the watchdog:\n${first}")
endif()

# The target frame rate reaches the display link: over 2 s of game time, 30
# frames a second give 60 frames and 60 a second twice as many. A frame at
# the start-up rate is 1/30 s long, so a display refresh is 1/60 s.
foreach(target 30 60)
    build_data(rate${target} "    accelerometerFrequency 0" "    targetFrameRate ${target}\n    seconds 2")
    run_arcade(rate${target} rate${target} --frame-time 0.0333333333333)
    string(REGEX MATCH "service-probe target ${target} frames ([0-9]+)" line "${out}")
    if(NOT line)
        message(FATAL_ERROR "no frame count for target ${target}:\n${out}")
    endif()
    set(frames${target} ${CMAKE_MATCH_1})
endforeach()
math(EXPR twice "${frames30} * 2")
math(EXPR slack "${frames30} / 10")
math(EXPR low "${twice} - ${slack}")
math(EXPR high "${twice} + ${slack}")
if(frames30 LESS 57 OR frames30 GREATER 63 OR frames60 LESS low OR frames60 GREATER high)
    message(FATAL_ERROR "targets 30 and 60 ran ${frames30} and ${frames60} frames in 2 s of game time")
endif()

# Typed text: hello world on frame 3; on frame 5 two backspaces, "LD" and
# Return; on frame 7 a "!" after the keyboard has closed.
build_data(keys "    accelerometerFrequency 0" "    keyboard true\n    seconds 0.3")
file(WRITE ${WORK}/keys-input.txt "3 text hello world\n5 text \\b\\bLD\\n\n7 text !\n")
run_arcade(keys keys --frame-time 0.02 --input ${WORK}/keys-input.txt)
probe_lines("${out}" lines)
list(FILTER lines INCLUDE REGEX "keyboard")
set(expected
    "service-probe keyboard frame 3 text 'hello world' done false typed 'hello world'"
    "service-probe keyboard frame 5 text 'hello worLD' done true typed 'LD'"
    "service-probe keyboard frame 7 text 'hello worLD' done true typed '!'")
if(NOT lines STREQUAL expected)
    string(REPLACE ";" "\n" seen "${lines}")
    message(FATAL_ERROR "the keyboard probe saw:\n${seen}\nfull output:\n${out}")
endif()

# URLs: every character reaches the opener as it is, in one argument.
set(url [=[https://example.invalid/p;q?a=$(touch${IFS}made)&b=`touch${IFS}made`|'c'<d>*]=])
string(REPLACE "\\" "\\\\" escaped "${url}")
build_data(url "    accelerometerFrequency 0" "    url \"${escaped}\"\n    seconds 0.2")
file(WRITE ${WORK}/opener.sh "#!/bin/sh\n{ printf '%s\\n' \"$#\"; printf '%s' \"$1\"; } > \"$(dirname \"$0\")/opened.tmp\"\nmv \"$(dirname \"$0\")/opened.tmp\" \"$(dirname \"$0\")/opened.txt\"\n")
file(CHMOD ${WORK}/opener.sh PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
run_arcade(url url --frame-time 0.02 --url-opener ${WORK}/opener.sh)
if(NOT out MATCHES "service-probe url opened")
    message(FATAL_ERROR "the probe opened no URL:\n${out}")
endif()
# The opener runs beside the program; give it a moment to finish.
foreach(i RANGE 50)
    if(EXISTS ${WORK}/opened.txt)
        break()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
endforeach()
if(NOT EXISTS ${WORK}/opened.txt)
    message(FATAL_ERROR "the opener program did not run:\n${out}")
endif()
file(READ ${WORK}/opened.txt opened)
if(NOT opened STREQUAL "1\n${url}")
    message(FATAL_ERROR "the opener got:\n${opened}\ninstead of one argument:\n${url}")
endif()
if(EXISTS ${WORK}/made)
    message(FATAL_ERROR "a shell ran parts of the URL")
endif()
file(REMOVE ${WORK}/opened.txt)
run_arcade(url url-logged --frame-time 0.02)
string(FIND "${out}" "OpenURL (headless, not opened): ${url}" at)
if(at EQUAL -1 OR EXISTS ${WORK}/opened.txt)
    message(FATAL_ERROR "a headless run without an opener did not just log the URL:\n${out}")
endif()

# The periodic screenshots of --screenshots go through the same capture.
execute_process(COMMAND ${PLAYERDATA} demo ${WORK}/demo/Data RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata demo failed:\n${err}")
endif()
run_arcade(demo periodic --frames 130 --frame-time 0.02 --screenshots shots)
file(GLOB shots RELATIVE ${WORK}/shots ${WORK}/shots/*)
list(SORT shots)
if(NOT shots STREQUAL "frame-000060.png;frame-000120.png")
    message(FATAL_ERROR "--frames 130 --screenshots wrote: ${shots}\n${out}")
endif()
foreach(shot ${shots})
    check_png(${WORK}/shots/${shot} 960 640)
endforeach()
# The demo keeps the default accelerometerFrequency of 60: with no samples
# the watchdog registers again on the first frame and every 90 frames.
string(REGEX MATCHALL "-> force accelerometer registration" forced "${out}")
list(LENGTH forced forced)
if(NOT forced EQUAL 2)
    message(FATAL_ERROR "130 frames at accelerometerFrequency 60 forced ${forced} registrations:\n${out}")
endif()
