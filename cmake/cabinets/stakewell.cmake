# The Stakewell cabinet's sounds for `make run`: soundgen's tone of every id
# its LoadSounds loads (0 to 208 and 258 to 473), beside its installed ROM
# set; 260 is the loop the home-made program starts.
duzad_add_title_sounds(stakewell_sounds SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID stakewell
    PATTERN "stakewell%d.wav" IDS 0-208 258-473 LOOPED 260)
