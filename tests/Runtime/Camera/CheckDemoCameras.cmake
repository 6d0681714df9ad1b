# The demo's cameras: playerdata writes the main and the attract camera
# (ClassID 20) into mainData and the attract view's render texture
# (ClassID 84) into the shared assets; arcade loads them and runs three
# frames headless with status 0 and no report about them.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${PLAYERDATA} demo ${WORK}/demo/Data RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata demo failed:\n${err}")
endif()
execute_process(COMMAND ${PLAYERDATA} list ${WORK}/demo/Data/mainData RESULT_VARIABLE status OUTPUT_VARIABLE listing)
string(REGEX MATCHALL "\n +[0-9]+ +20  Camera " cameras "${listing}")
list(LENGTH cameras count)
if(NOT status EQUAL 0 OR NOT count EQUAL 2)
    message(FATAL_ERROR "mainData does not list the two demo cameras:\n${listing}")
endif()
execute_process(COMMAND ${PLAYERDATA} list ${WORK}/demo/Data/sharedassets0.assets OUTPUT_VARIABLE shared)
if(NOT shared MATCHES "\n +11 +84  RenderTexture ")
    message(FATAL_ERROR "the shared assets lack the attract view:\n${shared}")
endif()

execute_process(COMMAND ${ARCADE} --headless --frames 3 --app ${WORK}/demo --prefs ${WORK}/prefs.json
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "three frames on the demo folder exited with ${status}:\n${out}${err}")
endif()
string(REPLACE "${WORK}" "" lines "${out}${err}")
if(lines MATCHES "Camera|camera|RenderTexture|render texture")
    message(FATAL_ERROR "the demo run reported about its cameras:\n${out}${err}")
endif()
