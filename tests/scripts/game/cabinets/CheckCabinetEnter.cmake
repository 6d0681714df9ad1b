# The fake cabinet entered from the program's first level: with
# ARCADE_CABINET=fake the demo's launcher calls the fake hall cabinet's
# EnterCabinet, the level "fake" loads and its cabinet starts on the ROM set
# installed into <work>/Documents/Roms/fake (two folders above the Data
# folder) by the ROM-install function, runs its frames, and the player's
# clean-up at quit disposes of the board; arcade exits 0. Without the
# variable the first level stays and no cabinet starts.
include(${TESTDATA})
include(${ROM_SETS})
file(REMOVE_RECURSE ${WORK})
# The game keeps its game-service store under the persistent data folder:
# each run gets one of its own, so no earlier run's achievements count.
set(ENV{XDG_DATA_HOME} ${WORK}/home)
set(app ${WORK}/app)
build_arcade_data(${FIXTURE}/fake-app.txt ${app}/Data)
# The fake's ROM set: a program of 256 bytes (the resource holds 111).
string(REPEAT "0123456789abcdef" 16 program)
file(WRITE ${WORK}/rom-set/program.bin "${program}")
duzad_install_rom_set(fake ${WORK}/rom-set ${WORK} ROLES program)

set(run ${ARCADE} --headless --app ${app} --size 480x320 --frames 120 --prefs ${WORK}/prefs.json)
run_test_program(arcade COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${FAKE_LIBRARY_DIR} ARCADE_CABINET=fake
                                ${run})
set(all "${out}${err}")
foreach(line "Demo: entering the cabinet fake\n" "GameCatalog.LogHallObjectEvent [^\n]*\n"
             "fake: initializing the board\n" "fake: program of 256 bytes\n" "fake: screen created\n"
             "fake: first emulated frame in frame [0-9]+\n" "fake: board disposed\n")
    if(NOT all MATCHES "${line}")
        message(FATAL_ERROR "no line '${line}' with ARCADE_CABINET=fake:\n${all}")
    endif()
endforeach()
# The cabinet starts after the load and is disposed of once, at the end.
string(FIND "${all}" "Demo: entering the cabinet fake" entered)
string(FIND "${all}" "fake: initializing the board" started)
string(FIND "${all}" "fake: board disposed" disposed)
if(NOT entered LESS started OR NOT started LESS disposed)
    message(FATAL_ERROR "the cabinet's lines are out of order:\n${all}")
endif()
string(REGEX MATCHALL "fake: board disposed" disposals "${all}")
list(LENGTH disposals count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "the board was disposed of ${count} times:\n${all}")
endif()

run_test_program(arcade COMMAND ${CMAKE_COMMAND} -E env --unset=ARCADE_CABINET LD_LIBRARY_PATH=${FAKE_LIBRARY_DIR}
                                ${run})
set(all "${out}${err}")
if(all MATCHES "Demo: entering" OR all MATCHES "fake: " OR all MATCHES "LogHallObjectEvent")
    message(FATAL_ERROR "without ARCADE_CABINET a cabinet started:\n${all}")
endif()
