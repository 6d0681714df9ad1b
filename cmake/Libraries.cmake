# Libraries whose sources several folders add. Each is declared here once,
# with its include folders and libraries; the folders' CMakeLists.txt files
# only add their own sources with target_sources.

# Library Player: the player (start-up, levels, pause, quit and the per-frame
# loop), the engine's start-up, scene switching and shutdown, and the
# scripts' calls that make game objects. Fed by Runtime/Misc/Player
# (Player.cpp), Runtime/Misc (SaveAndLoadHelper.cpp) and Runtime/Export
# (GameObjectExport.cpp).
add_library(Player STATIC)
target_include_directories(Player PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(Player PUBLIC Engine Rendering)
