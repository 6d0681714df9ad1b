# Roadvane's sounds for `make run`, beside its installed ROM set: a tone per
# sound command (effects 7-81, the sound board's 96-153) and its three music
# pieces as longer tones.
include(${CMAKE_SOURCE_DIR}/cmake/TitleSounds.cmake)
duzad_add_title_sounds(roadvane_sounds SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID roadvane
    PATTERN effect%d.wav IDS 7-81)
duzad_add_title_sounds(roadvane_board_sounds SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID roadvane
    PATTERN board%d.wav IDS 96-153)
duzad_add_title_sounds(roadvane_music SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID roadvane
    PATTERN music%d.wav IDS 0-2 LOOPED 0-2)
