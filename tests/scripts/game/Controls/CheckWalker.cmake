# The on-screen controls, the walker and the drag-turned showpiece in the
# running program: arcade headless at 240 x 160 on the walker fixture
# (tests/data/walker/scene.txt) with the scripted input of
# tests/data/walker/<SCENARIO>.txt, checked by the probe's lines
# (tests/scripts/game/Controls/WalkerProbe.cs):
#   sticks  dead zone 0.2 with normalising (a raw 0.6 reads 0.5, 0.1 reads
#           0); three taps within 0.3 s count 3, and 0 about 0.3 s after
#           the first; a second finger takes a fixed stick over but not a
#           relocatable one; one finger on two sticks drives one only; with
#           no accelerometer samples the shell registers it again every 90
#           frames
#   tilt    0.05 reads 0 and 0.5 reads 0.5; landscape right flips x; a
#           sample in frame 1 stops the re-registration
#   walk    W for 1 s walks 4 units; locked, nothing moves or turns; a stick
#           at 45 degrees walks at the sideways speed; the look stick's
#           first touched frame turns nothing; a tilt of |x| 0.5 does not
#           pitch, 0.2 does; the left arrow for 1 s turns 50 degrees
#   drag    yaw held at -45, pitch within -45 and 0, back to rest at 45
#           degrees a second after the release
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<scene.txt> -DSCENARIO=<name> -DINPUT=<file> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/app/Data)
build_arcade_data(${SCENE} ${data})
set(frames 300)
if(SCENARIO STREQUAL "walk")
    set(frames 420)
endif()
run_test_program(arcade COMMAND ${ARCADE} --headless --frame-time 0.0166667 --size 240x160 --data ${data}
                                --prefs ${WORK}/prefs.json --input ${INPUT} --frames ${frames})
set(all "${out}${err}")
string(REGEX MATCHALL "walker-probe frame [0-9]+ [^\n]*" lines "${out}")
string(REPLACE ";" "\n" seen "${lines}")
file(WRITE ${WORK}/probe.txt "${seen}\n")

macro(fail why)
    message(FATAL_ERROR "${SCENARIO}: ${why}\nthe probe saw:\n${seen}")
endmacro()

if(all MATCHES "Exception|NullReference")
    fail("a script failed:\n${all}")
endif()

# The engine's frame count, which the probe prints, runs 2 ahead of the
# scripted input's frames: an event of input frame f is seen at frame f + 2.
set(lag 2)

# state_at(<key regex> <input frame> <variable>): the text (after
# "frame <n> ") of the last line matching the key by that frame.
function(state_at key at variable)
    math(EXPR limit "${at} + ${lag}")
    set(found "")
    foreach(line ${lines})
        if(line MATCHES "^walker-probe frame ([0-9]+) (.*)$")
            set(text "${CMAKE_MATCH_2}")
            if(CMAKE_MATCH_1 GREATER limit)
                break()
            endif()
            if(text MATCHES "${key}")
                set(found "${text}")
            endif()
        endif()
    endforeach()
    set(${variable} "${found}" PARENT_SCOPE)
endfunction()

# expect_state(<key regex> <input frame> <expected regex>)
function(expect_state key at expected)
    state_at("${key}" ${at} text)
    if(NOT text MATCHES "${expected}")
        fail("at input frame ${at} '${key}' is '${text}', not '${expected}'")
    endif()
endfunction()

# first_after(<regex> <input frame> <variable>): the input frame of the
# first line matching after that frame; fails without one.
function(first_after regex at variable)
    math(EXPR limit "${at} + ${lag}")
    foreach(line ${lines})
        if(line MATCHES "^walker-probe frame ([0-9]+) (.*)$" AND CMAKE_MATCH_1 GREATER limit)
            set(frame ${CMAKE_MATCH_1})
            if(CMAKE_MATCH_2 MATCHES "${regex}")
                math(EXPR frame "${frame} - ${lag}")
                set(${variable} ${frame} PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
    fail("no line '${regex}' after input frame ${at}")
endfunction()

# milli(<decimal text> <variable>): the value in thousandths (0.5 -> 500).
function(milli text variable)
    if(NOT text MATCHES "^(-?)([0-9]+)\\.([0-9]+)$")
        fail("'${text}' is not a number")
    endif()
    set(digits "${CMAKE_MATCH_3}000")
    string(SUBSTRING "${digits}" 0 3 digits)
    math(EXPR value "${CMAKE_MATCH_2} * 1000 + ${digits}")
    if(CMAKE_MATCH_1)
        math(EXPR value "0 - ${value}")
    endif()
    set(${variable} ${value} PARENT_SCOPE)
endfunction()

# within(<name> <value> <low> <high>): fails unless low <= value <= high.
function(within name value low high)
    if(value LESS low OR value GREATER high)
        fail("${name} is ${value}, not within ${low} to ${high}")
    endif()
endfunction()

# The rig's x, z, yaw and pitch (thousandths) at an input frame.
function(rig_at at prefix)
    state_at("^rig " ${at} text)
    if(NOT text MATCHES "^rig ([-0-9.]+) [-0-9.]+ ([-0-9.]+) yaw ([-0-9.]+) pitch ([-0-9.]+)$")
        fail("no rig line by input frame ${at}")
    endif()
    set(values "${CMAKE_MATCH_1};${CMAKE_MATCH_2};${CMAKE_MATCH_3};${CMAKE_MATCH_4}")
    set(names x z yaw pitch)
    foreach(i RANGE 3)
        list(GET values ${i} v)
        list(GET names ${i} n)
        milli(${v} m)
        set(${prefix}_${n} ${m} PARENT_SCOPE)
    endforeach()
endfunction()

string(REGEX MATCHALL "-> force accelerometer registration" forced "${out}")
list(LENGTH forced forced)

if(SCENARIO STREQUAL "sticks")
    # Dead zone 0.2, normalised: raw 0.6 -> 0.5, raw 0.1 -> 0.
    expect_state("^stick DeadStick " 22 "^stick DeadStick 0\\.500 0\\.000 pressed")
    expect_state("^stick DeadStick " 27 "^stick DeadStick 0\\.000 0\\.000 pressed")
    expect_state("^stick DeadStick " 35 "free")
    # Three taps 6 frames apart count 3; the count falls to 0 about 0.3 s
    # after the first tap.
    expect_state("^stick DeadStick " 114 " taps 3$")
    first_after("^stick DeadStick .* taps 1$" 95 tap)
    first_after("^stick DeadStick .* taps 0$" ${tap} zero)
    math(EXPR window "${zero} - ${tap}")
    within("frames from the first tap to a count of 0" ${window} 17 21)
    # A second finger takes FixedStick over; RoamStick keeps its first.
    state_at("^stick FixedStick " 182 before)
    state_at("^stick FixedStick " 188 after)
    state_at("^stick RoamStick " 182 roamBefore)
    state_at("^stick RoamStick " 189 roamAfter)
    if(NOT before MATCHES "pressed (finger [0-9]+)")
        fail("FixedStick was not pressed by the first finger: ${before}")
    endif()
    set(first "${CMAKE_MATCH_1}")
    if(NOT after MATCHES "pressed (finger [0-9]+)" OR CMAKE_MATCH_1 STREQUAL first)
        fail("the second finger did not take FixedStick over: ${after}")
    endif()
    if(NOT roamBefore MATCHES "pressed (finger [0-9]+)")
        fail("RoamStick was not pressed by the first finger: ${roamBefore}")
    endif()
    set(roamFirst "${CMAKE_MATCH_1}")
    if(NOT roamAfter MATCHES "pressed ${roamFirst} ")
        fail("the relocatable RoamStick let its first finger go: ${roamAfter}")
    endif()
    # One finger on the two twins: one of them holds it, the same one every
    # frame, and only that one follows the finger.
    set(holder "")
    foreach(at 221 224 226 228)
        state_at("^stick TwinA " ${at} a)
        state_at("^stick TwinB " ${at} b)
        if(a MATCHES "pressed" AND b MATCHES "0\\.000 0\\.000 free")
            set(now TwinA)
        elseif(b MATCHES "pressed" AND a MATCHES "0\\.000 0\\.000 free")
            set(now TwinB)
        else()
            fail("at input frame ${at} the twins read '${a}' and '${b}'")
        endif()
        if(holder AND NOT holder STREQUAL now)
            fail("the finger moved from ${holder} to ${now}")
        endif()
        set(holder ${now})
    endforeach()
    expect_state("^stick ${holder} " 228 "^stick ${holder} 0\\.500 0\\.000 pressed")
    # No samples: the shell registers the accelerometer again every 90
    # frames (frames 1, 91, 181 and 271).
    if(NOT forced EQUAL 4)
        fail("300 frames without samples forced ${forced} registrations, not 4")
    endif()
elseif(SCENARIO STREQUAL "tilt")
    expect_state("^tilt " 10 "^tilt 0\\.000 0\\.000 orientation 3$")
    expect_state("^tilt " 40 "^tilt 0\\.500 0\\.500 orientation 3$")
    expect_state("^tilt " 70 "^tilt -0\\.500 0\\.500 orientation 4$")
    expect_state("^tilt " 100 "^tilt 0\\.500 0\\.500 orientation 3$")
    if(NOT forced EQUAL 0)
        fail("a sample in frame 1 left ${forced} forced registrations:\n${out}")
    endif()
elseif(SCENARIO STREQUAL "walk")
    # W for 60 frames (1 s) at 4 units a second.
    rig_at(39 start)
    rig_at(101 walked)
    math(EXPR forward "${walked_z} - ${start_z}")
    within("the walk forward in thousandths" ${forward} 3800 4200)
    # Locked: nothing moves or turns.
    state_at("^rig " 121 locked)
    state_at("^rig " 149 still)
    if(NOT locked STREQUAL still)
        fail("the locked walker went from '${locked}' to '${still}'")
    endif()
    # The stick at 45 degrees for 1 s: sideSpeed (1), not forwardSpeed.
    rig_at(159 a)
    rig_at(221 b)
    math(EXPR dx "${b_x} - ${a_x}")
    math(EXPR dz "${b_z} - ${a_z}")
    math(EXPR squared "${dx} * ${dx} + ${dz} * ${dz}")
    within("the squared walk at 45 degrees in thousandths" ${squared} 902500 1102500)
    within("the sideways part of it" ${dx} 650 760)
    # The look stick: its first touched frame turns nothing; moving it does.
    rig_at(249 untouched)
    rig_at(259 touched)
    rig_at(262 moved)
    if(NOT untouched_yaw EQUAL touched_yaw)
        fail("the look stick's first touched frame turned the walker")
    endif()
    if(moved_yaw EQUAL touched_yaw)
        fail("moving the look stick did not turn the walker")
    endif()
    # Tilt, without the look stick: |x| of 0.5 does not pitch, 0.2 does.
    rig_at(286 band)
    rig_at(299 stillBand)
    rig_at(315 tilted)
    if(NOT band_pitch EQUAL stillBand_pitch)
        fail("a tilt of 0.5 pitched the view")
    endif()
    if(tilted_pitch EQUAL stillBand_pitch)
        fail("a tilt of 0.2 did not pitch the view")
    endif()
    # The left arrow for 1 s turns 50 degrees left.
    rig_at(329 facing)
    rig_at(392 turned)
    math(EXPR turn "${facing_yaw} - ${turned_yaw}")
    within("the turn in thousandths of a degree" ${turn} 48000 52000)
elseif(SCENARIO STREQUAL "drag")
    expect_state("^rotator " 27 "^rotator yaw -45\\.00 pitch 0\\.00$")
    expect_state("^rotator " 33 "^rotator yaw -45\\.00 pitch 0\\.00$")
    expect_state("^rotator " 38 "^rotator yaw -45\\.00 pitch -45\\.00$")
    foreach(line ${lines})
        if(line MATCHES "rotator yaw ([-0-9.]+) pitch ([-0-9.]+)$")
            milli(${CMAKE_MATCH_1} yaw)
            milli(${CMAKE_MATCH_2} pitch)
            within("a yaw" ${yaw} -45000 45000)
            within("a pitch" ${pitch} -45000 0)
        endif()
    endforeach()
    # Let go at input frame 40: back at rest 45 degrees later, at 45 a second.
    first_after("^rotator yaw 0\\.00 pitch 0\\.00$" 40 rest)
    math(EXPR back "${rest} - 40")
    within("frames back to rest" ${back} 58 62)
    state_at("^rotator " 70 halfway)
    if(NOT halfway MATCHES "^rotator yaw -2[1-3]\\.[0-9]+ ")
        fail("half a second after the release the showpiece is at '${halfway}'")
    endif()
endif()
