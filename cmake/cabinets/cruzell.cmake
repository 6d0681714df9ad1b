# The Cruzell cabinet's sounds for `make run`: soundgen's tone of every id its
# LoadSounds loads (34 to 216), beside its installed ROM set.
duzad_add_title_sounds(cruzell_sounds SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID cruzell
    PATTERN "cruzell%d.wav" IDS 34-216)
