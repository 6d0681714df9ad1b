# Tromplex's sounds for `make run`, beside its installed ROM set: a tone per
# sound id 8-114.
include(${CMAKE_SOURCE_DIR}/cmake/TitleSounds.cmake)
duzad_add_title_sounds(tromplex_sounds SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID tromplex
    PATTERN sound%d.wav IDS 8-114)
