# Runs arcade headless: on an application folder without "mainData"
# (start-up fails with status 1 after the launch lines: the registration
# line, then MODULES_LINE naming the compiled modules in their registration
# order, then the delegate's first line), on one with it (the
# demo data) for three frames (status 0, the registration line once, the
# OpenGL ES 2.0 device's creation and renderer lines, the
# engine interface assembly loaded into the runtime, the landscape screen
# size stored in the --prefs file at shutdown), for one frame on the demo's
# Data folder (the first level read on the loading thread and integrated on
# the main thread; the runtime shuts down without waiting on its threads),
# and with bad options.
file(REMOVE_RECURSE ${WORK})
# The game keeps its game-service store under the persistent data folder:
# each run gets one of its own, so no earlier run's achievements count.
set(ENV{XDG_DATA_HOME} ${WORK}/home)
file(MAKE_DIRECTORY ${WORK}/empty)
# The demo folder holds the player's real demo data.
execute_process(COMMAND ${PLAYERDATA} demo ${WORK}/demo/Data RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata demo failed:\n${err}")
endif()

execute_process(COMMAND ${ARCADE} --headless --app ${WORK}/empty --prefs ${WORK}/empty-prefs.json
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 1)
    message(FATAL_ERROR "without mainData arcade exited with ${status}, not 1:\n${out}${err}")
endif()
string(REGEX MATCH "^-> registered mono modules 0x[0-9a-f]+\n-> ${MODULES_LINE}\n-> applicationDidFinishLaunching\\(\\)\n(.*\n)?No mainData file was found, quitting player!\n   engine intialization failed\n$" ok "${out}")
if(NOT ok)
    message(FATAL_ERROR "unexpected start-up lines without mainData:\n${out}")
endif()

execute_process(COMMAND ${ARCADE} --headless --frames 3 --app ${WORK}/demo --screenshots ${WORK}/shots
                        --prefs ${WORK}/prefs.json
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "three frames on the demo folder exited with ${status}:\n${out}${err}")
endif()
string(REGEX MATCHALL "-> registered mono modules" lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "the registration line appeared ${count} times:\n${out}")
endif()

# The shell's factory made the OpenGL ES 2.0 device for its context.
if(NOT out MATCHES "Creating OpenGLES2.0 graphics device\n" OR NOT out MATCHES "Renderer: [^\n]+\n")
    message(FATAL_ERROR "the demo run made no OpenGL ES 2.0 device:\n${out}")
endif()
foreach(assembly DovedArizez ArcadePlugins ArcadeGame ArcadeSecondLanguage)
    if(NOT out MATCHES "Loading [^\n]*/demo/Data/Managed/${assembly}.dll into Duzad Child Domain\n")
        message(FATAL_ERROR "the demo run did not load ${assembly}.dll:\n${out}")
    endif()
endforeach()
# playerdata demo lists the game's assemblies in the Data folder's manifest.
file(READ ${WORK}/demo/Data/assemblies.manifest manifest)
if(NOT manifest MATCHES "ArcadePlugins.dll" OR NOT manifest MATCHES "ArcadeGame.dll"
   OR NOT manifest MATCHES "ArcadeSecondLanguage.dll")
    message(FATAL_ERROR "the demo's assembly manifest holds:\n${manifest}")
endif()
# Every shader the demo preloads parses for the device, its programs compile
# and its fallback is found through the name map (the default shader too).
set(all "${out}${err}")
if(all MATCHES "Unsupported:" OR all MATCHES "Default Shader has errors" OR all MATCHES "GLSL error"
   OR all MATCHES "' not found\n")
    message(FATAL_ERROR "a shader of the demo did not parse:\n${all}")
endif()
# The 960 x 640 window turns the screen manager to landscape, which stores the
# resolution; the preferences are written when the player shuts down.
file(READ ${WORK}/prefs.json prefs)
string(REGEX REPLACE "[ \t\n]" "" prefs "${prefs}")
if(NOT prefs MATCHES "\"ScreenmanagerResolutionWidth\":{\"type\":\"int\",\"value\":960}" OR
   NOT prefs MATCHES "\"ScreenmanagerResolutionHeight\":{\"type\":\"int\",\"value\":640}")
    message(FATAL_ERROR "the preferences file holds:\n${prefs}")
endif()

execute_process(COMMAND ${ARCADE} --headless --data ${WORK}/demo/Data --frames 1 --prefs ${WORK}/one-frame.json
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "one frame on the demo Data folder exited with ${status}:\n${out}${err}")
endif()
if(NOT out MATCHES "Level 'mainData' read on thread DuzadPreload: [0-9]+ objects\n" OR
   NOT out MATCHES "Integrating level 'mainData' \\(load mode 2\\) on the main thread\n")
    message(FATAL_ERROR "the first level did not come through the loading thread:\n${out}${err}")
endif()
if("${out}${err}" MATCHES "Waiting on threads to park")
    message(FATAL_ERROR "the runtime waited for its threads at shutdown:\n${out}${err}")
endif()

file(WRITE ${WORK}/bad-input.txt "3 touch begin 0 160\n")
execute_process(COMMAND ${ARCADE} --headless --app ${WORK}/demo --input ${WORK}/bad-input.txt
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 2 OR NOT err MATCHES "the input file [^\n]*bad-input.txt was refused")
    message(FATAL_ERROR "a bad input file gave status ${status}:\n${out}${err}")
endif()

# The player reads <application>/Data: a data folder of another name is
# refused, not exchanged for a "Data" beside it.
file(MAKE_DIRECTORY ${WORK}/elsewhere)
execute_process(COMMAND ${ARCADE} --headless --frames 1 --data ${WORK}/elsewhere
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 2 OR NOT err MATCHES "the data folder [^\n]*elsewhere is not named Data")
    message(FATAL_ERROR "a data folder not named Data gave status ${status}:\n${out}${err}")
endif()

execute_process(COMMAND ${ARCADE} --headless --frames two
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 2 OR NOT err MATCHES "--frames takes")
    message(FATAL_ERROR "a bad --frames value gave status ${status}:\n${err}")
endif()

# The usage text names the simulated clock; a frame time out of range is
# refused.
execute_process(COMMAND ${ARCADE} --headless --frame-time 0
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 2 OR NOT err MATCHES "--frame-time takes seconds" OR
   NOT err MATCHES "--frame-time S     simulated clock: every frame advances game time by exactly S")
    message(FATAL_ERROR "a bad --frame-time value gave status ${status}:\n${err}")
endif()
