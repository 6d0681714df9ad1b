# The hall's props in the running program: the real `playerdata demo` on a
# copy of data/ whose hall level carries the props probe (HallPropsProbe.cs),
# then arcade headless; the probe finds each prop behaviour on its demo
# object and makes it work there:
#   - every one of them is on the object the hall uses it on;
#   - the fan's speed setter gave its animation's state its speed, and the
#     blades turn a quarter turn in 0.25 s at speed 2;
#   - the flipbook sign shows each of its pictures, the scroller sign moves
#     by its speed in a second;
#   - the drop tower's ball steps further than its own size near the shelf,
#     yet its centre never falls below the shelf's top while guarded, and
#     it keeps bouncing; with the guard off the same drop goes through;
#   - a tap on the media stop's poster logs the station event once, a
#     release off it nothing, a tap on it from another stop nothing;
#   - a tap on either hall sign, relayed to the signs' broadcaster, makes
#     both signs flicker anew;
#   - in free walk the drop tower's and the trophy case's zones offer their
#     pop-ups; selecting enters the tower, and the case opens screen six.
#   -DARCADE=... -DPLAYERDATA=... -DPROBE_DLL=... -DSOURCE=<source folder>
#   -DWORK=<folder> [-DENGINE_DLL=...]
include(${CMAKE_CURRENT_LIST_DIR}/../../../../Classes/ArcadeTestData.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../ProbeLines.cmake)
set(PROBE props-probe)
set(SCENARIO props)
file(REMOVE_RECURSE ${WORK})
get_filename_component(probe_file ${PROBE_DLL} NAME)
set(ENV{XDG_DATA_HOME} ${WORK}/home)
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)

macro(fail why)
    message(FATAL_ERROR "props: ${why}\nthe probe saw:\n${seen}\n(the whole log: ${WORK}/arcade.log)")
endmacro()

file(COPY ${SOURCE}/data DESTINATION ${WORK}/src)
set(description ${WORK}/src/data/hall/demo.txt)
file(READ ${description} text)
build_probed_demo(${description} "${text}" ${probe_file} 4950 HallPropsProbe)
execute_process(COMMAND ${ARCADE} --headless --frame-time 0.0166667 --size 240x160 --data ${WORK}/app/Data
                        --prefs ${WORK}/prefs.json --frames 1600
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
file(WRITE ${WORK}/arcade.log "${out}${err}")
probe_lines("${out}")
if(NOT status EQUAL 0)
    fail("arcade exited with ${status}")
endif()
texts("^error " errors)
if(errors)
    fail("the probe raised: ${errors}")
endif()
texts("^done$" done)
if(NOT done)
    fail("the probe did not finish")
endif()

# Where each behaviour is.
expect_texts("^on "
    "on AnimationSpeedSetter CeilingFan"
    "on TunnelingGuard DropBall"
    "on HallTapLogger MediaWall/MediaPoster"
    "on PlainHallObject DropTower"
    "on PanelHallObject TrophyCase"
    "on MessageBroadcaster HallSigns"
    "on HallTouchRelay HallSigns/SignArcade"
    "on HallTouchRelay HallSigns/SignOpen"
    "on ColorFlicker HallSigns/SignArcade"
    "on ColorFlicker HallSigns/SignOpen"
    "on DragRotator ShowpieceStand/Showpiece"
    "on TextureFlipbook FlipSign"
    "on TextureScroller ScrollSign"
    "on AimArrow StationPool/AimArrow")

# fields(<regex with groups> <text> <names>...): the groups of the one
# probe line that matches, into the named variables.
function(fields regex)
    texts("${regex}" found)
    list(LENGTH found count)
    if(NOT count EQUAL 1)
        fail("${count} lines match '${regex}', not 1")
    endif()
    string(REGEX MATCH "${regex}" matched "${found}")
    set(index 1)
    foreach(name ${ARGN})
        set(${name} "${CMAKE_MATCH_${index}}" PARENT_SCOPE)
        math(EXPR index "${index} + 1")
    endforeach()
endfunction()

# milli(<decimal text> <variable>): thousandths as an integer.
function(milli text variable)
    if(NOT text MATCHES "^(-?)([0-9]+)\\.([0-9][0-9][0-9])$")
        fail("'${text}' is not a number with three decimals")
    endif()
    math(EXPR value "${CMAKE_MATCH_1}(${CMAKE_MATCH_2} * 1000 + 1${CMAKE_MATCH_3} - 1000)")
    set(${variable} ${value} PARENT_SCOPE)
endfunction()

expect_texts("^fan speed " "fan speed 2.000 states 2.000")
fields("^fan turned ([0-9]+)$" turned)
if(turned LESS 80 OR turned GREATER 100)
    fail("the fan's blades turned ${turned} degrees in 0.25 s at twice the clip's speed, not 90")
endif()

expect_texts("^flipbook " "flipbook FlipSign pictures 4")
fields("^scroller ScrollSign moved ([-0-9.]+)$" moved)
milli(${moved} moved)
if(moved LESS 240 OR moved GREATER 260)
    fail("the scroller moved ${moved} thousandths in a second at 0.25 a second")
endif()

fields("^guard DropBall fastest ([-0-9.]+) lowest ([-0-9.]+) bounces ([0-9]+)$" fastest lowest bounces)
milli(${fastest} fastest)
milli(${lowest} lowest)
if(fastest LESS 1500)
    fail("the ball never stepped one and a half of its sizes at once (${fastest} thousandths): the guard had nothing to do")
endif()
if(lowest LESS 0)
    fail("the guarded ball's centre fell ${lowest} thousandths below the shelf's top")
endif()
if(bounces LESS 2)
    fail("the ball bounced ${bounces} times off the shelf in 8 s")
endif()
fields("^unguarded lowest ([-0-9.]+)$" unguarded)
milli(${unguarded} unguarded)
if(NOT unguarded LESS -100)
    fail("the unguarded ball stayed above the shelf (${unguarded} thousandths): the drop shows nothing")
endif()

expect_texts("^tap first-hit " "tap first-hit MediaPoster")
expect_texts("^tap media " "tap media 1 miss 0 elsewhere 0")

expect_texts("^relay " "relay SignArcade flickers 2" "relay SignOpen flickers 2")

# A hall object off the ring, once chosen, stays the navigator's stop (not
# the ring's stop the tour left), so its way back leaves it.
expect_texts("^walk "
    "walk DropTower popup true stop DropTower then DropTower entered true state Hall"
    "walk TrophyCase popup true stop TrophyCase then TrophyCase entered true state ScreenSix")
expect_texts("^left " "left DropTower entered false")
