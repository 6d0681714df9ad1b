# The ending the Stakewell program checks share (CheckCabinetTouch.cmake,
# CheckCabinetPad.cmake), read from arcade's log:
# expect_coin_game_then_pause(<output> <coin> <pause>): one game over of 3000
# points; the first coin opened the instructions page (panel mode 2) before
# anything else, and the later pause opened the main panel (mode 0) once,
# after the game over. <coin> and <pause> name what inserted the coin and
# opened the pause, for the messages.
function(expect_coin_game_then_pause all coin pause)
    string(REGEX MATCHALL "AchievementManager.ReportGameOver [0-9]+ stakewell\n" overs "${all}")
    list(LENGTH overs count)
    if(NOT count EQUAL 1 OR NOT overs MATCHES "ReportGameOver 3000 stakewell")
        message(FATAL_ERROR "${coin} started no game of 3000 points (game overs: ${overs}):\n${all}")
    endif()
    string(REGEX MATCHALL "MenuPanel.Open [0-9]+ [0-9]+" opens "${all}")
    string(JOIN ", " opens ${opens})
    if(NOT opens STREQUAL "MenuPanel.Open 3 2, MenuPanel.Open 3 0")
        message(FATAL_ERROR "the first coin did not open the instructions, or ${pause} did not open the main pause panel "
                            "once after them (opened: ${opens}):\n${all}")
    endif()
    string(FIND "${all}" "AchievementManager.ReportGameOver" over_at)
    string(FIND "${all}" "MenuPanel.Open 3 0" open_at)
    if(NOT over_at LESS open_at)
        message(FATAL_ERROR "the pause panel opened before the game over:\n${all}")
    endif()
endfunction()
