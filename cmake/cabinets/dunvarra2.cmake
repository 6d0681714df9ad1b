# The Dunvarra variant's sounds for `make run`: a tone for every id its
# cabinet loads from files (0 to 213; the loops 32 and 55 a second long).
include(${CMAKE_SOURCE_DIR}/cmake/TitleSounds.cmake)
duzad_add_title_sounds(dunvarra2_sounds SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID dunvarra2
    PATTERN dunvarra%d.wav IDS 0-213 LOOPED 32 55)
