// shaderlab_dump <file.shader> [--renderer 7|8]
//
// Prints the parse tree, then the runtime summary (sub-shaders, passes with
// names and light modes, queue, render-path table, combiner words, channel
// masks), then the error list with lines. Exit status 1 when the list holds
// an error (or the file cannot be read), 0 otherwise.
#include "tests/support/gfx/RecordingGfxDevice.h"

#include "External/shaderlab/Library/intshader.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

// Runs one shader text through the ShaderLab parser against a recording device and writes what
// comes out to standard output. The command line is settled and the file read whole before the
// global state is set up: capabilities, then device, then ShaderLab. Parsing yields a tree and a
// runtime shader, and either may be null while the error list is still printed.
const char kUsage[] = "usage: shaderlab_dump <file.shader> [--renderer 7|8]\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const char* path = nullptr;
    int renderer = ShaderLab::kRendererGLES20;
    for (int i = 1; i < argc; ++i)
    {
        // The option counts only with a word after it; a trailing --renderer behind a file name
        // reaches the last branch and ends in the usage text.
        if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc)
        {
            renderer = std::atoi(argv[++i]);
            if (renderer != ShaderLab::kRendererGLES && renderer != ShaderLab::kRendererGLES20)
            {
                std::fprintf(stderr, "shaderlab_dump: --renderer takes 7 or 8\n");
                return 2;
            }
        }
        else if (path == nullptr)
            path = argv[i];
        else
        {
            // A second file name clears the first, so the null check below handles it like a
            // missing one.
            path = nullptr;
            break;
        }
    }
    if (path == nullptr)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "shaderlab_dump: cannot read %s\n", path);
        return 1;
    }
    std::stringstream contents;
    contents << file.rdbuf();
    const std::string text = contents.str();

    GetDeviceCaps().ResetToDefaults();
    // The global device pointer refers to this local, so it is reset before main returns.
    RecordingGfxDevice device(renderer);
    SetGfxDevice(&device);
    ShaderLab::InitShaderLab();

    ShaderErrorList errors;
    ShaderLab::ParsedShader* tree = nullptr;
    ShaderLab::IntShader* shader =
        ShaderLab::ParseShader(text.data(), int(text.size()), tree, errors, renderer);
    if (tree != nullptr)
        std::cout << ShaderLab::DescribeParsedShader(*tree);
    else
        std::cout << "no parse tree\n";
    if (shader != nullptr)
    {
        shader->PostLoad();
        std::cout << ShaderLab::DescribeRuntimeShader(*shader);
    }
    else
        std::cout << "no runtime shader\n";
    for (const auto& entry : errors.GetEntries())
        std::cout << (entry.warning ? "warning" : "error") << " line " << entry.line << ": " << entry.message << "\n";
    // Only the error list decides the status; a null tree or shader does not by itself.
    const int status = errors.HasErrors() ? 1 : 0;

    // Deleting null does nothing, so a failed parse needs no branch here.
    delete shader;
    delete tree;
    ShaderLab::CleanupShaderLab();
    SetGfxDevice(nullptr);
    return status;
}
