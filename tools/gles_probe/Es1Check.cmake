# Runs gles_probe --es1 and checks the device lines and the ES 1.1 values of
# the capabilities.
execute_process(COMMAND ${PROBE} --es1 RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gles_probe --es1 ended with ${status}: ${err}\n${out}")
endif()
foreach(expected
        "Renderer: [^\n]+"
        "Vendor:   [^\n]+"
        "Version:  OpenGL ES-CM 1\\.1"
        "Creating OpenGLES1\\.x graphics device"
        "\nshaderLevel = 6\n"
        "\ndeviceLightLimit = 8\n"
        "\ntexCoordSetLimit = 2\n"
        "\ntextureUnitLimit = [1-8]\n"
        "\nnpotSupport = 2\n"
        "\nhasPixelLitPaths = 0\n"
        "\nsupportsCubeRenderTargets = 0\n")
    if(NOT out MATCHES "${expected}")
        message(FATAL_ERROR "gles_probe --es1 output lacks '${expected}':\n${out}")
    endif()
endforeach()
