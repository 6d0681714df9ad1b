# Runs arcade headless on the ServicesProbe data (services-scene.txt) with the
# test settings of the game services, and compares the probe's lines, the
# plug-in record (DUZAD_PLUGIN_RECORD) and what the URL opener received:
# - the screen class of five screen sizes (in either orientation); only the
#   unlisted shape reports event 82, once, with its width and height;
# - the analytics calls: the session key only as "<key>", an event by
#   number with no parameters, the three-pair form as one JSON object of
#   three members, the edition-0 prefix, bare game identifiers before a
#   cabinet sets its prefix;
# - two alerts shown at once, answered one after the other by taps, each
#   running its own action;
# - the confirmed link offline, declined, followed, and with addresses that
#   are no web address.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<services-scene.txt> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})

set(secret "TEST-SESSION-KEY-4711")
file(WRITE ${WORK}/settings.json
     "{\"editions\": {\"1\": {\"analyticsKey\": \"${secret}\"}, \"0\": {\"analyticsKey\": \"${secret}\"}}}\n")
file(WRITE ${WORK}/opener.sh "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$URL_RECORD\"\n")
file(CHMOD ${WORK}/opener.sh PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# run_probe(<name> <mode> <size> [VAR=value]...): the output lands in out, the
# plug-in record in <WORK>/<name>.jsonl, the opened addresses in
# <WORK>/<name>-opened.txt; probe_input may name arcade's --input.
function(run_probe name mode size)
    run_test_program("arcade (${name})" WORKING_DIRECTORY ${WORK}
        COMMAND ${CMAKE_COMMAND} -E env SERVICES_PROBE=${mode} ARCADE_SETTINGS=${WORK}/settings.json
                DUZAD_PLUGIN_RECORD=${WORK}/${name}.jsonl URL_RECORD=${WORK}/${name}-opened.txt ${ARGN}
                ${ARCADE} --headless --data ${data} --size ${size} --frames 10 --frame-time 0.0166667
                --prefs ${WORK}/${name}-prefs.json --url-opener ${WORK}/opener.sh ${probe_input})
    set(out "${out}${err}" PARENT_SCOPE)
endfunction()

# record_calls(<name> <variable>): the record's calls as "name(arg|arg...)".
function(record_calls name variable)
    set(calls "")
    if(EXISTS ${WORK}/${name}.jsonl)
        file(STRINGS ${WORK}/${name}.jsonl lines)
        foreach(line IN LISTS lines)
            string(JSON call GET "${line}" name)
            string(JSON count LENGTH "${line}" arguments)
            set(arguments "")
            if(count GREATER 0)
                math(EXPR last "${count} - 1")
                foreach(i RANGE ${last})
                    string(JSON argument GET "${line}" arguments ${i})
                    list(APPEND arguments "${argument}")
                endforeach()
            endif()
            string(REPLACE ";" "|" arguments "${arguments}")
            list(APPEND calls "${call}(${arguments})")
        endforeach()
    endif()
    set(${variable} "${calls}" PARENT_SCOPE)
endfunction()

function(fail what)
    message(FATAL_ERROR "${what}\noutput:\n${out}")
endfunction()

# Screen classes.
foreach(row "960x640 0" "640x960 0" "1024x768 1" "1136x640 2" "1280x800 1")
    separate_arguments(row)
    list(GET row 0 size)
    list(GET row 1 class)
    run_probe(screen-${size} screen ${size})
    if(NOT out MATCHES "services-probe screen class ${class}\n")
        fail("${size} is not of screen class ${class}")
    endif()
    record_calls(screen-${size} calls)
    list(FILTER calls INCLUDE REGEX "UnknownScreenShape")
    list(LENGTH calls reports)
    if(size STREQUAL "1280x800")
        list(GET calls 0 report)
        string(REGEX MATCH "^_analyticsLogEventWithParameters\\(UnknownScreenShape\\|(.*)\\)$" matched "${report}")
        if(NOT reports EQUAL 1 OR NOT matched)
            fail("${size} recorded ${reports} reports of its shape: ${calls}")
        endif()
        string(JSON width GET "${CMAKE_MATCH_1}" width)
        string(JSON height GET "${CMAKE_MATCH_1}" height)
        string(JSON members LENGTH "${CMAKE_MATCH_1}")
        # The screen may stand in portrait: its two sides in either order.
        if(NOT "${width}x${height}" MATCHES "^(1280x800|800x1280)$" OR NOT members EQUAL 5)
            fail("the shape's parameters are ${CMAKE_MATCH_1}")
        endif()
    elseif(NOT reports EQUAL 0)
        fail("${size} reported its shape: ${calls}")
    endif()
endforeach()

# Analytics.
run_probe(analytics analytics 320x480)
if(NOT out MATCHES "services-probe ids _start _pause_time\n")
    fail("the game identifiers before a prefix are not the bare suffixes")
endif()
record_calls(analytics calls)
list(FILTER calls INCLUDE REGEX "^_analytics")
set(expected
    "_analyticsStartSession(<key>)"
    "_analyticsSetSessionReports(1)"
    "_analyticsLogEvent(UnknownScreenShape)"
    [=[_analyticsLogEventWithParameters(three|{"a":"1","b":"2","c":"3"})]=]
    "_analyticsLogEvent(lite_UnknownScreenShape)"
    "_analyticsLogTimedEvent(lite_timed)"
    "_analyticsEndTimedEvent(lite_timed)")
if(NOT calls STREQUAL expected)
    string(REPLACE ";" "\n" seen "${calls}")
    fail("the analytics calls were:\n${seen}")
endif()
file(READ ${WORK}/analytics.jsonl record)
string(FIND "${record}${out}" "${secret}" at)
if(NOT at EQUAL -1)
    fail("the session key is in the clear in the record or the log")
endif()

# Two alerts shown at once: the first comes up, the second when the first
# is answered, each tap on the (only) button at 72% of the height runs the
# action of its own alert.
file(WRITE ${WORK}/taps.txt "2 touch begin 0 160 346\n3 touch end 0 160 346\n5 touch begin 0 160 346\n6 touch end 0 160 346\n")
set(probe_input --input ${WORK}/taps.txt)
run_probe(stacked stacked 320x480)
unset(probe_input)
string(REGEX MATCHALL "services-probe alert [a-z]+" answered "${out}")
if(NOT answered STREQUAL "services-probe alert first;services-probe alert second")
    fail("two stacked alerts answered: ${answered}")
endif()

# The confirmed link: offline, declined, followed, and no web address.
set(link https://a.example/x)
run_probe(offline link 320x480 SERVICES_URL=${link} DUZAD_REACHABILITY=0)
record_calls(offline calls)
list(FILTER calls INCLUDE REGEX "^_alertShow")
list(LENGTH calls alerts)
if(NOT alerts EQUAL 1 OR NOT calls MATCHES "^_alertShowMessage\\(")
    fail("offline, the alerts shown were: ${calls}")
endif()
if(EXISTS ${WORK}/offline-opened.txt)
    fail("offline, an address was opened")
endif()

file(WRITE ${WORK}/follow.json "{\"OnAlertConfirm\": \"1\"}")
file(WRITE ${WORK}/decline.json "{\"OnAlertConfirm\": \"0\"}")
foreach(row "declined;${link};${WORK}/decline.json;LinkDeclined;False"
            "followed;${link};${WORK}/follow.json;LinkFollowed;True"
            "script;javascript:x;${WORK}/follow.json;LinkFollowed;True"
            "local;file:///etc/passwd;${WORK}/follow.json;LinkFollowed;True")
    list(GET row 0 name)
    list(GET row 1 url)
    list(GET row 2 answers)
    list(GET row 3 event)
    list(GET row 4 suppressed)
    set(extra "")
    if(NOT answers STREQUAL "-")
        set(extra DUZAD_PLUGIN_ANSWERS=${answers})
    endif()
    run_probe(${name} link 320x480 SERVICES_URL=${url} DUZAD_REACHABILITY=2 ${extra})
    record_calls(${name} calls)
    list(FILTER calls INCLUDE REGEX "^_alertShow|^_analyticsLogEvent")
    if(NOT calls MATCHES "^_alertShowConfirm\\([^;]*\\);_analyticsLogEventWithParameters\\(${event}\\|{\"link\":\"l\"}\\)$")
        fail("${name}: the calls were ${calls}")
    endif()
    if(NOT out MATCHES "services-probe suppressed ${suppressed}\n")
        fail("${name}: the news offer's suppression is not ${suppressed}")
    endif()
    if(name STREQUAL "followed")
        foreach(i RANGE 50)
            if(EXISTS ${WORK}/${name}-opened.txt)
                break()
            endif()
            execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
        endforeach()
        if(NOT EXISTS ${WORK}/${name}-opened.txt)
            fail("the followed link was not opened")
        endif()
        file(READ ${WORK}/${name}-opened.txt opened)
        if(NOT opened STREQUAL "${link}\n")
            fail("the opener got '${opened}'")
        endif()
    else()
        if(EXISTS ${WORK}/${name}-opened.txt)
            fail("${name}: '${url}' reached the opener")
        endif()
        if(NOT name STREQUAL "declined" AND NOT out MATCHES "not opening '${url}'")
            fail("${name}: the refused address was not logged")
        endif()
    endif()
endforeach()
