# The master-server interface in the program: arcade runs 120 headless
# frames over a Data folder whose mainData holds a MasterServerInterface,
# under network_service_host, which runs a fake master server, facilitator,
# connection tester and proxy on 127.0.0.1 and names them in the settings
# file that ARCADE_SETTINGS points arcade to. The per-frame update and the
# quit run; nothing registers, queries, tests or connects, so the fakes
# receive no packet, and the run logs no error.
#   -DARCADE=... -DPLAYERDATA=... -DHOST=... -DENGINE_DLL=... -DSCENE=... -DWORK=...
include(${TEST_DATA})
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/Data)
set(SCRIPTS_DLL ${ENGINE_DLL})
build_arcade_data(${SCENE} ${data})
file(COPY ${ENGINE_DLL} DESTINATION ${data}/Managed)
get_filename_component(engine_name ${ENGINE_DLL} NAME)
file(SHA256 ${ENGINE_DLL} engine_digest)
file(SIZE ${ENGINE_DLL} engine_size)
file(WRITE ${data}/assemblies.manifest
     "# Script assemblies of this Data folder: SHA-256, length in bytes, path\n"
     "${engine_digest} ${engine_size} Managed/${engine_name}\n")

execute_process(COMMAND ${PLAYERDATA} list ${data}/mainData RESULT_VARIABLE status OUTPUT_VARIABLE listing
    ERROR_VARIABLE list_err)
if(NOT status EQUAL 0 OR NOT listing MATCHES "17 +155 +MasterServerInterface")
    message(FATAL_ERROR "the listing lacks the MasterServerInterface (${status}):\n${listing}${list_err}")
endif()

run_test_program(arcade-network-services
    COMMAND ${HOST} ${WORK}/settings.json ${ARCADE} --headless --data ${data} --frames 120 --size 320x480
            --prefs ${WORK}/prefs.json)
if(NOT out MATCHES "services received: master 0, facilitator 0, tester 0, proxy 0")
    message(FATAL_ERROR "the services were reached or did not report:\n${out}${err}")
endif()
if(NOT err MATCHES "ran arcade: exit status 0")
    message(FATAL_ERROR "arcade did not run to its end:\n${out}${err}")
endif()
foreach(forbidden "(Filename:" "Cannot resolve")
    string(FIND "${out}${err}" "${forbidden}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the run logged '${forbidden}':\n${out}${err}")
    endif()
endforeach()
