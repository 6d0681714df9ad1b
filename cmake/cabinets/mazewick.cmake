# Mazewick's sound files beside its installed ROM set: the sounds 0-27, and
# the speech sounds 50-128 as files numbered from 0.
include(${CMAKE_SOURCE_DIR}/cmake/TitleSounds.cmake)
duzad_add_title_sounds(mazewick_sounds SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID mazewick
    PATTERN mazewick%d.wav IDS 0-27)
duzad_add_title_sounds(mazewick_speech_sounds SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID mazewick
    PATTERN speech%d.wav IDS 0-78)
