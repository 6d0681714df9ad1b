# Steps the program-level test scripts share: building a Data folder with
# playerdata and running a program on it. The scripts include this file and
# are given -DPLAYERDATA=... -DSCRIPTS_DLL=... and, where the data needs it,
# -DENGINE_DLL=....

# build_arcade_data(<description> <data folder> [OUTPUT <variable>])
# Builds the Data folder of the description with `playerdata build`: the
# MonoManager's assemblies are found in the build folders of SCRIPTS_DLL and,
# when it is given, ENGINE_DLL (--managed) and copied into Data/Managed. Then
# `playerdata builtin` adds the built-in resources. Either tool failing fails
# the test with its output. OUTPUT receives what the build printed.
function(build_arcade_data description data)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "OUTPUT" "")
    get_filename_component(scripts_dir ${SCRIPTS_DLL} DIRECTORY)
    set(managed --managed ${scripts_dir})
    if(DEFINED ENGINE_DLL)
        get_filename_component(engine_dir ${ENGINE_DLL} DIRECTORY)
        list(APPEND managed --managed ${engine_dir})
    endif()
    execute_process(COMMAND ${PLAYERDATA} build ${description} ${data} ${managed}
        RESULT_VARIABLE status OUTPUT_VARIABLE build_out ERROR_VARIABLE build_err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "playerdata build ${description} failed:\n${build_out}${build_err}")
    endif()
    execute_process(COMMAND ${PLAYERDATA} builtin ${data} RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "playerdata builtin failed:\n${err}")
    endif()
    if(arg_OUTPUT)
        set(${arg_OUTPUT} "${build_out}${build_err}" PARENT_SCOPE)
    endif()
endfunction()

# build_demo_data(<data folder> [<playerdata demo argument>...])
# Builds the demo's Data folder with `playerdata demo` and the further
# arguments (--description, --managed); its failure fails the test with its
# output.
function(build_demo_data data)
    execute_process(COMMAND ${PLAYERDATA} demo ${data} ${ARGN}
        RESULT_VARIABLE status OUTPUT_VARIABLE demo_out ERROR_VARIABLE demo_err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "playerdata demo failed:\n${demo_out}${demo_err}")
    endif()
endfunction()

# screenshot_path(<folder> <frame> <variable>): the file the player's
# --screenshots writes for a frame, "frame-" and the frame in six digits.
function(screenshot_path folder frame variable)
    math(EXPR padded "1000000 + ${frame}")
    string(SUBSTRING "${padded}" 1 6 padded)
    set(${variable} ${folder}/frame-${padded}.png PARENT_SCOPE)
endfunction()

# build_probed_demo(<description> <text> <assembly> <first path ID> <class>...)
# Builds the demo's Data folder (WORK/app/Data) from a copy of its
# description whose text is given: the probe assembly (in the folder of
# PROBE_DLL) goes at the end of the MonoManager's assemblies, and each class
# gets a MonoScript in sharedassets0.assets and an object of the hall's level
# carrying it (four path IDs a class, counting up from the first). When ROMS
# is given, the ROM sets are linked two levels above the data, where the
# cabinets look for them.
function(build_probed_demo description text assembly first)
    string(REPLACE "\"ArcadeSecondLanguage.dll\"]" "\"ArcadeSecondLanguage.dll\" \"${assembly}\"]" probed "${text}")
    if(probed STREQUAL text)
        message(FATAL_ERROR "the demo's MonoManager does not end its assemblies with ArcadeSecondLanguage.dll")
    endif()
    set(script ${first})
    foreach(class ${ARGN})
        math(EXPR object "${script} + 1")
        math(EXPR transform "${script} + 2")
        math(EXPR behaviour "${script} + 3")
        string(APPEND probed "
file sharedassets0.assets
object ${script} MonoScript
    m_Name \"${class}\"
    m_ClassName \"${class}\"
    m_AssemblyName \"${assembly}\"
file mainData
object ${object} GameObject
    m_Component [ {first 4 second @${transform}} {first 114 second @${behaviour}} ]
    m_Name \"${class}\"
    m_IsActive true
object ${transform} Transform
    m_GameObject @${object}
object ${behaviour} MonoBehaviour
    m_GameObject @${object}
    m_Enabled true
    m_Script @\"sharedassets0.assets\":${script}
    m_Name \"\"
")
        math(EXPR script "${script} + 4")
    endforeach()
    file(WRITE ${description} "${probed}")
    get_filename_component(probe_dir ${PROBE_DLL} DIRECTORY)
    build_demo_data(${WORK}/app/Data --description ${description} --managed ${probe_dir})
    if(DEFINED ROMS)
        file(MAKE_DIRECTORY ${WORK}/Documents)
        file(CREATE_LINK ${ROMS} ${WORK}/Documents/Roms SYMBOLIC)
    endif()
endfunction()

# build_probed_source_demo(<assembly> <first path ID> <class>...): the same
# on a copy of the source's data/ in ${WORK}/src, its demo description as
# it stands.
function(build_probed_source_demo assembly first)
    file(COPY ${SOURCE}/data DESTINATION ${WORK}/src)
    set(description ${WORK}/src/data/hall/demo.txt)
    file(READ ${description} text)
    build_probed_demo(${description} "${text}" ${assembly} ${first} ${ARGN})
endfunction()

# run_test_program(<name> [WORKING_DIRECTORY <folder>] COMMAND <command>...)
# Runs the command with a time limit of 120 s; unless it exits with status 0
# the test fails with its output, under <name>. Leaves the standard output in
# the variable out and the error output in err.
function(run_test_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY" "COMMAND")
    if(NOT arg_WORKING_DIRECTORY)
        set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    execute_process(COMMAND ${arg_COMMAND}
        WORKING_DIRECTORY ${arg_WORKING_DIRECTORY}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error TIMEOUT 120)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${name} exited with ${status}:\n${output}${error}")
    endif()
    set(out "${output}" PARENT_SCOPE)
    set(err "${error}" PARENT_SCOPE)
endfunction()

# frame_pixel(<png> <x> <y> <variable>), with PIXEL the gfx_png_pixel tool:
# Sets the variable to "<width>;<height>;<r>;<g>;<b>;<a>" of one pixel of a
# screenshot, counted from the top left; fails the test when it cannot.
function(frame_pixel png x y variable)
    execute_process(COMMAND ${PIXEL} ${png} ${x} ${y}
        RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "no pixel (${x}, ${y}) of ${png}: ${error}")
    endif()
    string(STRIP "${text}" text)
    string(REPLACE " " ";" text "${text}")
    set(${variable} ${text} PARENT_SCOPE)
endfunction()

# abs_difference(<a> <b> <variable>): |a - b|.
function(abs_difference a b variable)
    math(EXPR d "${a} - ${b}")
    if(d LESS 0)
        math(EXPR d "0 - ${d}")
    endif()
    set(${variable} ${d} PARENT_SCOPE)
endfunction()

# expect_colour(<name> <actual r;g;b> <expected r;g;b> <tolerance>)
# Fails the test unless every channel is within the tolerance.
function(expect_colour name actual expected tolerance)
    foreach(i RANGE 2)
        list(GET actual ${i} a)
        list(GET expected ${i} e)
        abs_difference(${a} ${e} d)
        if(d GREATER ${tolerance})
            message(FATAL_ERROR "${name} is (${actual}), not (${expected}) within ${tolerance} per channel")
        endif()
    endforeach()
endfunction()

# blend_at_565(<fill> <alpha> <over r;g;b> <variable>)
# The grey fill (one byte for every channel) at the alpha (0-255) blended
# over a colour, as a frame with 5-6-5 colour channels holds it.
function(blend_at_565 fill alpha over variable)
    set(blended "")
    set(levels 31 63 31)
    math(EXPR rest "255 - ${alpha}")
    foreach(i RANGE 2)
        list(GET over ${i} c)
        list(GET levels ${i} n)
        math(EXPR v "(${fill} * ${alpha} + ${c} * ${rest} + 127) / 255")
        math(EXPR q "(${v} * ${n} + 127) / 255")
        math(EXPR v "(${q} * 255 + ${n} / 2) / ${n}")
        list(APPEND blended ${v})
    endforeach()
    set(${variable} ${blended} PARENT_SCOPE)
endfunction()

# corner_and_centre(<png> <corner variable> <centre variable>)
# The red, green and blue of a screenshot's top-left pixel and of its centre.
function(corner_and_centre png corner_variable centre_variable)
    frame_pixel(${png} 0 0 corner)
    list(GET corner 0 width)
    list(GET corner 1 height)
    math(EXPR cx "${width} / 2")
    math(EXPR cy "${height} / 2")
    frame_pixel(${png} ${cx} ${cy} centre)
    list(SUBLIST corner 2 3 corner_rgb)
    list(SUBLIST centre 2 3 centre_rgb)
    set(${corner_variable} ${corner_rgb} PARENT_SCOPE)
    set(${centre_variable} ${centre_rgb} PARENT_SCOPE)
endfunction()
