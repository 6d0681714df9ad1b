# The orbalon cabinet's sounds for `make run`: soundgen's tones for its sound ids
# beside its installed ROM set (build/Documents/Roms/orbalon/sounds/).
include(${CMAKE_SOURCE_DIR}/cmake/TitleSounds.cmake)
duzad_add_title_sounds(orbalon_sounds SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID orbalon PATTERN sounditem%d.wav IDS 13-62)
