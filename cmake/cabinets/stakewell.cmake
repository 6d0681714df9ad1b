# The Stakewell cabinet's sounds for `make run`: soundgen's tone of every id
# its LoadSounds loads, beside its installed ROM set: ids 0 to 208 under
# their own number, and the second range, ids 258 to 473, under the id less
# 256 (2 to 217) with a name of its own; its 4 (id 260) is the loop the
# home-made program starts.
duzad_add_title_sounds(stakewell_sounds SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID stakewell
    PATTERN "stakewell%d.wav" IDS 0-208)
duzad_add_title_sounds(stakewell_high_sounds SANDBOX_ROOT ${CMAKE_BINARY_DIR} GAME_ID stakewell
    PATTERN "stakewell-high%d.wav" IDS 2-217 LOOPED 4)
