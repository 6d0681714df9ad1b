# The on-screen controls, the walker and the drag-turned showpiece in the
# running program: arcade headless at 240 x 160 on the walker fixture
# (tests/data/walker/scene.txt) with the scripted input of
# tests/data/walker/<SCENARIO>.txt, checked by the probe's lines
# (tests/scripts/game/Walker/WalkerProbe.cs):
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

if(all MATCHES "Exception|error CS|NullReference")
    fail("a script failed:\n${all}")
endif()
message(STATUS "${seen}")
