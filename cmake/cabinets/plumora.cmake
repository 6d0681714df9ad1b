# The plumora cabinet's sounds for `make run`: soundgen's tones for its sound ids
# beside its installed ROM set (build/Documents/Roms/plumora/sounds/).
include(${CMAKE_SOURCE_DIR}/cmake/TitleSounds.cmake)
duzad_add_title_sounds(plumora_sounds SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID plumora PATTERN sounditem%d.wav IDS 24-61)
