# Frothbar's sound files beside its installed ROM set: one soundgen tone for
# each id the cabinet loads (7-30 and 33-65), the loops a second long.
include(${CMAKE_SOURCE_DIR}/cmake/TitleSounds.cmake)
duzad_add_title_sounds(frothbar_sounds SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID frothbar
    PATTERN frothbar%d.wav IDS 7-30 33-65 LOOPED 11 12 34 35 36 46)
