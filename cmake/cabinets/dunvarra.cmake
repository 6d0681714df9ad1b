# The Dunvarra cabinet's sounds for `make run`: a tone for every id its
# cabinet loads from files (0 to 220; the four loops 47 to 50 a second long).
include(${CMAKE_SOURCE_DIR}/cmake/TitleSounds.cmake)
duzad_add_title_sounds(dunvarra_sounds SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID dunvarra
    PATTERN dunvarra%d.wav IDS 0-220 LOOPED 47 48 49 50)
