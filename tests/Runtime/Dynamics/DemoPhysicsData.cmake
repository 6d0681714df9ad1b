# Builds the showcase fixture's data (tests/data/showcase) and checks that
# "mainData" holds the physics manager and the navigation layers at their
# slots' path IDs (slot + 1), the hall's navigation settings, the colliders of
# its floor and walls and its walker's character controller.
include(${CMAKE_CURRENT_LIST_DIR}/../../Classes/ShowcaseData.cmake)
build_showcase_data(${OUTPUT})
execute_process(COMMAND ${PLAYERDATA} list ${OUTPUT}/mainData RESULT_VARIABLE status OUTPUT_VARIABLE listing)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "playerdata list failed: ${status}")
endif()
foreach(row "11 +55  PhysicsManager " "18 +126  NavMeshLayers " "26 +196  NavMeshSettings "
            "62 +65  BoxCollider " "65 +65  BoxCollider " "68 +65  BoxCollider " "71 +143  CharacterController ")
    if(NOT listing MATCHES "\n +${row}")
        message(FATAL_ERROR "no row '${row}' in:\n${listing}")
    endif()
endforeach()
