# The game services in the running program: arcade headless at 240 x 160 on
# the points fixture (tests/data/points/points.txt with the hall's services
# content) and the local game service's player "G:1001"
# (tests/data/points/settings.json), checked by the probe's lines
# (tests/scripts/game/Services/PointsProbe.cs), the preferences file and the
# screenshot 4 s after the first result:
#   - the player is signed in by the listener at start; Tromplex 1000 brings
#     50 points and shows the points toast;
#   - 999 -> 1024 shows the 1000-point entry's pop-up, 1000 -> 1200 a points
#     toast, 900 -> 5900 only the 5000-point entry's pop-up; unlocked models
#     keep their colours (the shining part in the shine shader), on the menu
#     lists' layer;
#   - the unlock list holds the five entries in ascending order between two
#     spacers, each model 20 units at its larger side; locked ones are black
#     and open nothing, unlocked ones open a copy of 400 units;
#   - a total of 3000000000 is stored as 2147483647 with all seventeen rank
#     achievements in the progress; signing out switches to the anonymous
#     player's values.
#   -DARCADE=... -DPLAYERDATA=... -DENGINE_DLL=... -DSCRIPTS_DLL=... -DPIXEL=...
#   -DSCENE=<points.txt> -DSETTINGS=<settings.json> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/../../../Classes/ArcadeTestData.cmake)
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/app/Data)
build_arcade_data(${SCENE} ${data})
set(ENV{ARCADE_SETTINGS} ${SETTINGS})
# The local game service keeps its file in the persistent data folder: one
# of the work folder's, empty at each run.
set(ENV{XDG_DATA_HOME} ${WORK}/home)
run_test_program(arcade COMMAND ${ARCADE} --headless --frame-time 0.0166667 --size 240x160 --data ${data}
                                --prefs ${WORK}/prefs.json --frames 300 --screenshots ${WORK}/shots)
set(all "${out}${err}")
string(REGEX MATCHALL "points-probe frame [0-9]+ [^\n]*" lines "${out}")
string(REPLACE ";" "\n" seen "${lines}")

set(gold "Showpiece:Unlock/Showpiece Shine:coloured:8")
set(expected
    "points-probe frame 4 player 'G:1001' total 0"
    "points-probe frame 5 game tromplex 1000 total 50 best 1000"
    "points-probe frame 5 toast Points Toast(Clone)"
    "points-probe frame 250 game airhockey 25 total 1024"
    "points-probe frame 250 toast Unlock Popup(Clone) 'Golden Trophy' unlocked True [Base:Unlock/Showpiece:coloured:8 Stem:Unlock/Showpiece:coloured:8 ${gold}]"
    "points-probe frame 251 game airhockey 200 total 1200"
    "points-probe frame 251 toast Points Toast(Clone)"
    "points-probe frame 252 game airhockey 5000 total 5900"
    "points-probe frame 252 toast Unlock Popup(Clone) 'Space Rocket' unlocked True [${gold} Nose:Unlock/Showpiece:coloured:8 Fins:Unlock/Showpiece:coloured:8 Window:Unlock/Silhouette Transparent:coloured:8]"
    "points-probe frame 262 item 0 Unlock Spacer(Clone)"
    "points-probe frame 262 item 1 1000 'Golden Trophy' unlocked True size 20 [Base:Unlock/Showpiece:coloured:8 Stem:Unlock/Showpiece:coloured:8 ${gold}]"
    "points-probe frame 262 item 2 5000 'Space Rocket' unlocked True size 20 [${gold} Nose:Unlock/Showpiece:coloured:8 Fins:Unlock/Showpiece:coloured:8 Window:Unlock/Silhouette Transparent:coloured:8]"
    "points-probe frame 262 item 3 12000 'Tin Robot' unlocked False size 20 [Showpiece:Unlock/Silhouette:black:8 Head:Unlock/Silhouette:black:8 Eyes:Unlock/Silhouette:black:8]"
    "points-probe frame 262 item 4 30000 'Jukebox' unlocked False size 20 [Cabinet:Unlock/Silhouette:black:8 Showpiece:Unlock/Silhouette:black:8 Front:Unlock/Silhouette Transparent:black:8]"
    "points-probe frame 262 item 5 75000 'Arcade Crown' unlocked False size 20 [Showpiece:Unlock/Silhouette:black:8 Jewel:Unlock/Silhouette:black:8 Jewel:Unlock/Silhouette:black:8 Jewel:Unlock/Silhouette:black:8]"
    "points-probe frame 262 item 6 Unlock Spacer(Clone)"
    "points-probe frame 263 viewer trophy opens 400"
    "points-probe frame 263 viewer rocket opens 400"
    "points-probe frame 263 viewer robot opens nothing"
    "points-probe frame 263 viewer jukebox opens nothing"
    "points-probe frame 263 viewer crown opens nothing"
    "points-probe frame 270 game airhockey 0 total 3000000000"
    "points-probe frame 282 player '' total 0")
if(NOT lines STREQUAL expected)
    string(REPLACE ";" "\n" wanted "${expected}")
    message(FATAL_ERROR "the probe saw:\n${seen}\nexpected:\n${wanted}\nfull output:\n${all}")
endif()
if(all MATCHES "Exception|error CS|\\[Error\\]")
    message(FATAL_ERROR "the run reported errors:\n${all}")
endif()

# The preferences: the signed-in player's total (at most the largest int),
# bests and progress; the anonymous player's nothing.
file(READ ${WORK}/prefs.json prefs)
macro(pref key variable)
    string(JSON ${variable} ERROR_VARIABLE missing GET "${prefs}" values "${key}" value)
    if(missing)
        message(FATAL_ERROR "the preferences hold no '${key}':\n${prefs}")
    endif()
endmacro()
pref("G:1001TotalPoints" total)
pref("G:1001tromplex_best" tromplex)
pref("G:1001airhockey_best" airhockey)
pref("G:1001AchievementProgress" progress)
if(NOT total EQUAL 2147483647 OR NOT tromplex EQUAL 1000 OR NOT airhockey EQUAL 5000)
    message(FATAL_ERROR "stored total ${total}, bests ${tromplex} and ${airhockey}:\n${prefs}")
endif()
string(JSON ranks LENGTH "${progress}")
string(JSON last GET "${progress}" "arcade.rank17")
if(NOT ranks EQUAL 17 OR NOT last EQUAL 100)
    message(FATAL_ERROR "the stored progress: ${progress}")
endif()

# The local service's file holds the reports that reached it.
file(GLOB_RECURSE service ${WORK}/home/*/gameservice.json)
if(NOT service)
    message(FATAL_ERROR "the local game service wrote no file under ${WORK}/home")
endif()
file(READ ${service} stored)
string(JSON reported ERROR_VARIABLE missing GET "${stored}" players "G:1001" scores "arcade.board.tromplex_best")
if(missing OR NOT reported EQUAL 1000)
    message(FATAL_ERROR "the service's file: ${stored}")
endif()

# The toast in place 4 s after the first result (frame 240): the golden
# panel around the dark inset in the middle of the view.
file(GLOB shots ${WORK}/shots/*240*.png)
list(LENGTH shots count)
if(NOT count EQUAL 1)
    file(GLOB every ${WORK}/shots/*)
    message(FATAL_ERROR "no screenshot of frame 240 among: ${every}")
endif()
frame_pixel(${shots} 120 80 centre)
frame_pixel(${shots} 157 80 rim)
frame_pixel(${shots} 10 10 corner)
list(GET centre 2 cr)
list(GET centre 4 cb)
list(GET rim 2 rr)
list(GET rim 3 rg)
list(GET rim 4 rb)
list(GET corner 2 kr)
if(NOT (cb GREATER cr AND rr GREATER 150 AND rg GREATER 100 AND rb LESS 80 AND kr LESS 60))
    message(FATAL_ERROR "the toast is not in place: centre ${centre}, rim ${rim}, corner ${corner}")
endif()
