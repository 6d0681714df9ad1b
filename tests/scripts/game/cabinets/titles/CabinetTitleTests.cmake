# The cabinet title tests' CMake functions. A title's test folder
# (tests/scripts/game/cabinets/<gameId>/CMakeLists.txt) includes this file:
#
#   include(${CMAKE_SOURCE_DIR}/tests/scripts/game/cabinets/titles/CabinetTitleTests.cmake)
#
# duzad_add_cabinet_title_test(<name> SOURCES <tests.cpp> <fakes.cpp>... [SCRIPTS <probe.cs>...]
#                              [LIBS <library>...] [ENV ...])
#   A GoogleTest program build/bin/<name> over the script component tests'
#   process (duzad_add_script_test): its script assembly ComponentScripts.dll
#   is compiled from the game's real sources (scripts/plugins and
#   scripts/game, as ArcadePlugins.dll and ArcadeGame.dll are) with the kit's
#   CabinetTitleRig.cs and TestLog.cs, so the title script under test is the
#   one the program runs. The title's fakes (FakeTitleBoard.h) are compiled
#   into the program, which exports its symbols, so the script's
#   [DllImport("__Internal")] binds to them; no driver library is linked.
#   Tests use CabinetTitleTest.h (the fixtures over CabinetTitleHost.h).
#   The program's application folder is a sandbox of its own in the build
#   folder (FakeTitleBoard.cpp hands its Data down as the data folder), so
#   the cabinets' ROM folders (<sandbox>/Documents/Roms/<gameId>) that the
#   tests write and remove are never the build's own. SCRIPTS adds a title's
#   own test scripts (a probe subclass of the title, say) to that assembly;
#   LIBS links more libraries into the program.
include_guard(GLOBAL)

function(duzad_add_cabinet_title_test name)
    cmake_parse_arguments(T "" "" "SOURCES;SCRIPTS;LIBS;ENV" ${ARGN})
    if(NOT TARGET ScriptingBindings)
        return()
    endif()
    get_property(engine_dll GLOBAL PROPERTY DUZAD_DOVEDARIZEZ_DLL)
    get_property(mcs GLOBAL PROPERTY DUZAD_MCS_EXECUTABLE)
    get_property(plugin_sources GLOBAL PROPERTY DUZAD_ARCADE_PLUGIN_SOURCES)
    get_property(game_sources GLOBAL PROPERTY DUZAD_ARCADE_GAME_SOURCES)
    # The guard makes this file's variables those of the first including
    # folder only; the function's own folder is known in every caller.
    set(kit ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    set(probes "")
    foreach(probe IN LISTS T_SCRIPTS)
        cmake_path(ABSOLUTE_PATH probe BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND probes ${probe})
    endforeach()
    set(scripts_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}-scripts)
    set(scripts_dll ${scripts_dir}/ComponentScripts.dll)
    set(script_sources ${plugin_sources} ${game_sources} ${kit}/CabinetTitleRig.cs ${kit}/../TestLog.cs
        ${probes})
    add_custom_command(OUTPUT ${scripts_dll} ${scripts_dll}.mdb
        COMMAND ${CMAKE_COMMAND} -E make_directory ${scripts_dir}
        COMMAND ${mcs} -sdk:4.5 -debug -nologo -nowarn:8001 -target:library
                -r:${engine_dll} -out:${scripts_dll} ${script_sources}
        DEPENDS ${script_sources} ${engine_dll}
        COMMENT "Compiling the ${name} scripts"
        VERBATIM)
    add_custom_target(${name}_scripts ALL DEPENDS ${scripts_dll})
    set(sandbox ${CMAKE_CURRENT_BINARY_DIR}/${name}-sandbox)
    file(MAKE_DIRECTORY ${sandbox}/app/Data)
    duzad_add_script_test(${name}
        SCRIPTS_DLL ${scripts_dll}
        SOURCES ${T_SOURCES} ${kit}/FakeTitleBoard.cpp
        LIBS ${T_LIBS}
        ENV SDL_AUDIODRIVER=dummy DUZAD_TITLE_TEST_SANDBOX=${sandbox}
            ${DUZAD_MONO_LSAN_ENV} ${T_ENV}
        # Every case of the program writes and removes the same ROM folder of
        # the sandbox, so the cases never run side by side.
        PROPERTIES RESOURCE_LOCK ${name}_rom_folder)
    add_dependencies(${name} ${name}_scripts)
endfunction()

# duzad_add_cabinet_picture_test(<gameId> TITLE <titlerun title> [TITLERUN_ARGS ...]
#     CORNER <w> <h> TEXTURES <property>=<titlerun png index or "">...
#     [OBJECT <object name>] [FRAMES <n>] [TITLERUN_FRAMES <m>])
#   The test cabinet_picture_<gameId>: builds the picture level
#   tests/data/cabinets/<gameId>-picture.txt (only the title's cabinet
#   object, soundAndScoresEnabled false, over tests/data/cabinets/picture-app.txt),
#   runs cabinet_screen_dump over the title's home-made set (build/roms, the
#   roles cmake/CabinetRoms.cmake lists) until each texture has received n
#   uploads (default 60: one a displayed frame), and compares each texture's
#   corner byte for byte with the same corner of
#   `titlerun <title> <TITLERUN_ARGS> --skip-startup --frames <n> --png`
#   (OUT-<index>.png for an index, OUT.png for an empty one; --frames m
#   where titlerun counts its frames otherwise than the cabinet's uploads,
#   n by default). OBJECT names
#   the cabinet's object in the fixture (default "<Title> Screen" with the
#   gameId capitalised, e.g. "Blastmere Screen").
function(duzad_add_cabinet_picture_test game_id)
    cmake_parse_arguments(P "" "TITLE;OBJECT;FRAMES;TITLERUN_FRAMES" "TITLERUN_ARGS;CORNER;TEXTURES" ${ARGN})
    # The programs it runs are declared in folders read after the titles'
    # (tests/ sorts before tools/), so their libraries stand for them.
    if(NOT TARGET Shell OR NOT TARGET CabinetZ80 OR NOT TARGET ScriptingBindings)
        return()
    endif()
    if(NOT P_TITLE OR NOT P_CORNER OR NOT P_TEXTURES)
        message(FATAL_ERROR "duzad_add_cabinet_picture_test(${game_id}): TITLE, CORNER and TEXTURES are needed")
    endif()
    if(NOT P_FRAMES)
        set(P_FRAMES 60)
    endif()
    if(NOT P_TITLERUN_FRAMES)
        set(P_TITLERUN_FRAMES ${P_FRAMES})
    endif()
    if(NOT P_OBJECT)
        string(SUBSTRING ${game_id} 0 1 first)
        string(TOUPPER ${first} first)
        string(SUBSTRING ${game_id} 1 -1 rest)
        set(P_OBJECT "${first}${rest} Screen")
    endif()
    include(${CMAKE_SOURCE_DIR}/cmake/CabinetRoms.cmake)
    set(set_name ${game_id})
    if(DEFINED DUZAD_CABINET_SET_${game_id})
        set(set_name ${DUZAD_CABINET_SET_${game_id}})
    endif()
    get_property(engine_dll GLOBAL PROPERTY DUZAD_DOVEDARIZEZ_DLL)
    get_filename_component(managed ${engine_dll} DIRECTORY)
    # Lists travel to the script joined by "|".
    string(REPLACE ";" "|" textures "${P_TEXTURES}")
    string(REPLACE ";" "|" roles "${DUZAD_CABINET_ROLES_${game_id}}")
    string(REPLACE ";" "|" titlerun_args "${P_TITLERUN_ARGS}")
    string(REPLACE ";" "|" corner "${P_CORNER}")
    add_test(NAME cabinet_picture_${game_id}
        COMMAND ${CMAKE_COMMAND} -DPLAYERDATA=$<TARGET_FILE:playerdata> -DSCRIPTS_DLL=${managed}/ArcadeGame.dll
                -DENGINE_DLL=${engine_dll} -DTESTDATA=${CMAKE_SOURCE_DIR}/tests/Classes/ArcadeTestData.cmake
                -DROM_SETS=${CMAKE_SOURCE_DIR}/cmake/CabinetRoms.cmake -DDUMP=$<TARGET_FILE:cabinet_screen_dump>
                -DTITLERUN=$<TARGET_FILE:titlerun> -DGAME_ID=${game_id} -DTITLE=${P_TITLE}
                "-DTITLERUN_ARGS=${titlerun_args}" "-DCORNER=${corner}" "-DTEXTURES=${textures}"
                "-DOBJECT=${P_OBJECT}" -DFRAMES=${P_FRAMES} -DTITLERUN_FRAMES=${P_TITLERUN_FRAMES} -DROLES=${roles}
                -DROM_SOURCE=${CMAKE_BINARY_DIR}/roms/${set_name}
                -DFIXTURE=${CMAKE_SOURCE_DIR}/tests/data/cabinets/${game_id}-picture.txt
                -DWORK=${CMAKE_CURRENT_BINARY_DIR}/picture-${game_id}
                -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckCabinetTitlePicture.cmake)
endfunction()

# duzad_add_cabinet_program_test(<gameId> TITLE <titlerun title> [TITLERUN_ARGS ...]
#     REMAP <gfx_screen_compare remap options> INPUT <scripted-input file>
#     TONE_ID <sound id> SCORE <n> [FRAMES <frames, default 600>]
#     [PICTURES <titlerun png index or ->...] [EMULATED_PER_FRAME <m, default 1>]
#     [ROW_SCORE <n>] [ROW_NAME <text>] [EXTRA_FRAMES <e, default 0>])
#   The test cabinet_program_<gameId>: the cabinet in the running program, as
#   titles/CheckCabinetTitleProgram.cmake describes: arcade over the demo's
#   data with the title's home-made set (build/roms) and its sounds
#   (build/Documents/Roms/<gameId>/sounds, from cmake/cabinets/<gameId>.cmake)
#   checks the screen at frame 120 against titlerun, the tone of TONE_ID in
#   the WAV output, the game over and row 0 of the stored record with SCORE,
#   and a second short run that leaves the record unchanged. PICTURES lists
#   titlerun's pictures in layer order ("-" for its single OUT.png, the
#   default; k for OUT-k.png); EMULATED_PER_FRAME is how many emulated frames
#   the cabinet runs per displayed frame (titlerun's frames per screenshot
#   frame). ROW_SCORE is the score row 0 of the record holds when a title's
#   rows carry no score of their own (default SCORE); ROW_NAME, when given,
#   is the text row 0's name must be; EXTRA_FRAMES is how many frames the
#   cabinet emulates while it starts, before its first displayed frame (a
#   driver that runs the board until its high-score table is set up). The
#   level must hold the achievement manager (the game over and the record
#   need it).
function(duzad_add_cabinet_program_test game_id)
    cmake_parse_arguments(P "" "TITLE;INPUT;TONE_ID;SCORE;FRAMES;EMULATED_PER_FRAME;ROW_SCORE;ROW_NAME;EXTRA_FRAMES"
                          "TITLERUN_ARGS;REMAP;PICTURES" ${ARGN})
    if(NOT TARGET Shell OR NOT TARGET CabinetZ80 OR NOT TARGET ScriptingBindings)
        return()
    endif()
    if(NOT P_TITLE OR NOT P_REMAP OR NOT P_INPUT OR P_TONE_ID STREQUAL "" OR P_SCORE STREQUAL "")
        message(FATAL_ERROR "duzad_add_cabinet_program_test(${game_id}): TITLE, REMAP, INPUT, TONE_ID and SCORE are needed")
    endif()
    if(NOT P_FRAMES)
        set(P_FRAMES 600)
    endif()
    if(NOT P_EMULATED_PER_FRAME)
        set(P_EMULATED_PER_FRAME 1)
    endif()
    if(NOT P_EXTRA_FRAMES)
        set(P_EXTRA_FRAMES 0)
    endif()
    if(NOT P_PICTURES)
        set(P_PICTURES -)
    endif()
    if("${P_ROW_SCORE}" STREQUAL "")
        set(P_ROW_SCORE ${P_SCORE})
    endif()
    include(${CMAKE_SOURCE_DIR}/cmake/CabinetRoms.cmake)
    set(set_name ${game_id})
    if(DEFINED DUZAD_CABINET_SET_${game_id})
        set(set_name ${DUZAD_CABINET_SET_${game_id}})
    endif()
    string(REPLACE ";" "|" roles "${DUZAD_CABINET_ROLES_${game_id}}")
    string(REPLACE ";" "|" titlerun_args "${P_TITLERUN_ARGS}")
    string(REPLACE ";" "|" remap "${P_REMAP}")
    string(REPLACE ";" "|" pictures "${P_PICTURES}")
    add_test(NAME cabinet_program_${game_id}
        COMMAND ${CMAKE_COMMAND} -DARCADE=$<TARGET_FILE:arcade> -DPLAYERDATA=$<TARGET_FILE:playerdata>
                -DTITLERUN=$<TARGET_FILE:titlerun> -DCOMPARE=$<TARGET_FILE:gfx_screen_compare>
                -DTONE=$<TARGET_FILE:cabinet_wav_tone> -DTESTDATA=${CMAKE_SOURCE_DIR}/tests/Classes/ArcadeTestData.cmake
                -DROM_SETS=${CMAKE_SOURCE_DIR}/cmake/CabinetRoms.cmake
                -DSCREEN_LINES=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../CabinetScreenLines.cmake
                -DGAME_ID=${game_id} -DTITLE=${P_TITLE} "-DTITLERUN_ARGS=${titlerun_args}" "-DREMAP=${remap}"
                "-DPICTURES=${pictures}" -DEMULATED_PER_FRAME=${P_EMULATED_PER_FRAME}
                -DEXTRA_FRAMES=${P_EXTRA_FRAMES}
                -DINPUT=${CMAKE_SOURCE_DIR}/${P_INPUT} -DTONE_ID=${P_TONE_ID} -DSCORE=${P_SCORE} -DROW_SCORE=${P_ROW_SCORE}
                "-DROW_NAME=${P_ROW_NAME}" -DFRAMES=${P_FRAMES}
                -DROLES=${roles} -DROM_SOURCE=${CMAKE_BINARY_DIR}/roms/${set_name}
                -DSOUNDS=${CMAKE_BINARY_DIR}/Documents/Roms/${game_id}/sounds
                -DWORK=${CMAKE_CURRENT_BINARY_DIR}/program-${game_id}
                -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckCabinetTitleProgram.cmake)
    # The run is paced by the real clock; nothing else should share its
    # processor time with it.
    set_tests_properties(cabinet_program_${game_id} PROPERTIES TIMEOUT 400 RUN_SERIAL TRUE)
endfunction()
