# The Hoopstrel cabinet's sounds for `make run`: a tone for every id its
# cabinet loads from files (0 to 150).
include(${CMAKE_SOURCE_DIR}/cmake/TitleSounds.cmake)
duzad_add_title_sounds(hoopstrel_sounds SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID hoopstrel
    PATTERN hoopstrel%d.wav IDS 0-150)
