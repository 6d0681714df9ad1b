# Blastmere's sounds: soundgen's tone for every id of its table (1 to 345),
# beside its installed ROM set, as the cabinet's LoadSounds names them.
include(${CMAKE_SOURCE_DIR}/cmake/TitleSounds.cmake)
duzad_add_title_sounds(blastmere_sounds SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID blastmere
    PATTERN blastmere%d.wav IDS 1-345)
