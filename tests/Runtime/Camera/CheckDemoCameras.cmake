# The showcase fixture's cameras (tests/data/showcase): playerdata writes the
# main and the attract camera (ClassID 20) into mainData and the attract
# view's render texture (ClassID 84) into the shared assets; arcade loads
# them and runs three frames headless with status 0 and no report about them.
include(${CMAKE_CURRENT_LIST_DIR}/../../Classes/ShowcaseData.cmake)
file(REMOVE_RECURSE ${WORK})
build_showcase_data(${WORK}/showcase/Data)
execute_process(COMMAND ${PLAYERDATA} list ${WORK}/showcase/Data/mainData RESULT_VARIABLE status OUTPUT_VARIABLE listing)
string(REGEX MATCHALL "\n +[0-9]+ +20  Camera " cameras "${listing}")
list(LENGTH cameras count)
if(NOT status EQUAL 0 OR NOT count EQUAL 2)
    message(FATAL_ERROR "mainData does not list the two showcase cameras:\n${listing}")
endif()
execute_process(COMMAND ${PLAYERDATA} list ${WORK}/showcase/Data/sharedassets0.assets OUTPUT_VARIABLE shared)
if(NOT shared MATCHES "\n +11 +84  RenderTexture ")
    message(FATAL_ERROR "the shared assets lack the attract view:\n${shared}")
endif()

execute_process(COMMAND ${ARCADE} --headless --frames 3 --app ${WORK}/showcase --prefs ${WORK}/prefs.json
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "three frames on the showcase folder exited with ${status}:\n${out}${err}")
endif()
string(REPLACE "${WORK}" "" lines "${out}${err}")
if(lines MATCHES "Camera|camera|RenderTexture|render texture")
    message(FATAL_ERROR "the showcase run reported about its cameras:\n${out}${err}")
endif()
