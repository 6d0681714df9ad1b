# The network manager in the program: arcade runs 60 headless frames over a
# Data folder whose mainData holds a NetworkManager (traces on, two network
# prefabs), and over the demo data, which has none (the default one is
# made). Both runs pump the network every frame and shut the peer down at
# quit; no peer is started, so neither logs an error or a network line.
# `playerdata list` of the mainData lists the manager with ClassID 149 and
# its prefab table's layout: a map of pairs of GUID and prefab reference.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=...
#   -DSCENE=<description> -DWORK=<folder>
include(${TEST_DATA})
file(REMOVE_RECURSE ${WORK})
# The game keeps its game-service store under the persistent data folder:
# each run gets one of its own, so no earlier run's achievements count.
set(ENV{XDG_DATA_HOME} ${WORK}/home)
set(data ${WORK}/Data)
build_arcade_data(${SCENE} ${data})
# The data holds no script, so the build copies no assembly; the player
# still loads the engine's, listed in the folder's assembly manifest as
# playerdata lists the assemblies it copies.
file(COPY ${ENGINE_DLL} DESTINATION ${data}/Managed)
get_filename_component(engine_name ${ENGINE_DLL} NAME)
file(SHA256 ${ENGINE_DLL} engine_digest)
file(SIZE ${ENGINE_DLL} engine_size)
file(WRITE ${data}/assemblies.manifest
     "# Script assemblies of this Data folder: SHA-256, length in bytes, path\n"
     "${engine_digest} ${engine_size} Managed/${engine_name}\n")

execute_process(COMMAND ${PLAYERDATA} list ${data}/mainData RESULT_VARIABLE status OUTPUT_VARIABLE listing
    ERROR_VARIABLE list_err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata list failed:\n${listing}${list_err}")
endif()
if(NOT listing MATCHES "16 +149 +NetworkManager")
    message(FATAL_ERROR "the listing lacks the NetworkManager:\n${listing}")
endif()
if(NOT listing MATCHES "map m_AssetToPrefab\n +Array Array\n +SInt32 size\n +pair data\n +GUID first\n +unsigned int data\\[0\\]\n +unsigned int data\\[1\\]\n +unsigned int data\\[2\\]\n +unsigned int data\\[3\\]\n +PPtr<GameObject> second")
    message(FATAL_ERROR "the listing lacks the prefab table's layout:\n${listing}")
endif()

function(check_quiet_run name folder)
    run_test_program(${name} COMMAND ${ARCADE} --headless --data ${folder} --frames 60 --size 320x480
                     --prefs ${WORK}/${name}-prefs.json)
    # Every engine report carries "(Filename: <its source file>"; the run
    # makes none. The game's scripts log their own lines (with an empty file
    # name), the plug-in stand-ins note each call they answer, and the
    # cross-promotion views note each show and hide of a headless run, the
    # module notes the catalogue it read (the demo's own), and its like view
    # notes that its page could not be loaded (no network here); none is the
    # engine's.
    string(REGEX REPLACE "\\(Filename: [^\n]*(PluginStandIns|CrossPromoView|CrossSellManager|LikeOverlay).cpp Line: [0-9]+\\)" "" reports "${out}${err}")
    foreach(forbidden "Filename: NetworkManager" "\\(Filename: [^ ]")
        if("${reports}" MATCHES "${forbidden}")
            message(FATAL_ERROR "${name} logged '${forbidden}':\n${out}${err}")
        endif()
    endforeach()
endfunction()

check_quiet_run(arcade-network ${data})

execute_process(COMMAND ${PLAYERDATA} demo ${WORK}/demo/Data RESULT_VARIABLE status ERROR_VARIABLE demo_err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata demo failed:\n${demo_err}")
endif()
check_quiet_run(arcade-demo-network ${WORK}/demo/Data)
