// cabinet_screen_dump: the cabinet picture check's program, linked like
// arcade (the shell, the engine, the real title drivers, symbols exported so
// the scripts' native imports resolve).
//
//   cabinet_screen_dump --app DIR --object NAME --frames N --out DIR
//                       [--prefs FILE] PROPERTY...
//       Runs the application folder's Data headless at 1024 x 768 on the
//       simulated clock (1/60 s a frame), without input, as arcade runs it,
//       and counts the title drivers' uploads into each GL texture. After
//       the player frame in which every texture of the object's material
//       named by the PROPERTY list ("_MainTex", "_Layer0", "_BackTex", ...)
//       has received N uploads, it reads each of them back through a
//       framebuffer and writes DIR/<PROPERTY>.png (RGBA, the texture's row 0
//       first, as titlerun writes its pictures), then quits. Exit 0 when
//       every texture was written; 1 when the object, its renderer, a
//       texture or the uploads are missing (a message says which), when a
//       texture received more than N uploads by then, or when the run ends
//       first; 2 for bad arguments.
//   cabinet_screen_dump --compare ACTUAL.png EXPECTED.png W H
//       Compares the W x H top-left corners byte for byte (red, green, blue
//       and alpha; a PNG without alpha reads as opaque). Exit 0 when they
//       are equal, 1 when not (the first differing pixel and the count on
//       stderr), 2 when a file is unreadable or smaller than the corner.
#include "Classes/AppController.h"
#include "Classes/EnginePlayerHost.h"
#include "Classes/NativeEntryPoints.h"
#include "Classes/ProgramOptions.h"
#include "Classes/ShellServices.h"
#include "Classes/ShellState.h"
#include "Classes/WindowBackends.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "External/shaderlab/Library/properties.h"
#include "External/shaderlab/Library/texenv.h"
#include "tests/support/gfx/PixelHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
void PrintUsage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: cabinet_screen_dump --app DIR --object NAME --frames N --out DIR [--prefs FILE] "
                 "PROPERTY...\n"
                 "       cabinet_screen_dump --compare ACTUAL.png EXPECTED.png W H\n");
}

int Usage()
{
    PrintUsage(stderr);
    return 2;
}

std::map<uint32_t, int> s_Uploads;

void CountUpload(void*, uint32_t texture, int, int, UploadFormat, const uint8_t*)
{
    ++s_Uploads[texture];
}

// Reads a GL texture's level 0 through a framebuffer of its own; rows
// become image rows top-down from the texture's row 0, so the PNG shows the
// picture as the driver wrote it.
bool ReadTexture(uint32_t name, int width, int height, RGBAImage& out)
{
    const GLFunctions& gl = GL();
    if (gl.GenFramebuffers == nullptr || gl.ReadPixels == nullptr)
        return false;
    GLint previous = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
    if (complete)
    {
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    gl.DeleteFramebuffers(1, &framebuffer);
    if (!complete)
        return false;
    out = RGBAImage(width, height);
    for (int y = 0; y < height; ++y)
        std::copy(rows.begin() + ptrdiff_t(y) * width * 4, rows.begin() + ptrdiff_t(y + 1) * width * 4,
                  out.pixels.begin() + ptrdiff_t(height - 1 - y) * width * 4);
    return true;
}

// The texture a material draws under a property: the saved property's, or,
// for a property the material's asset never listed (a script set it), the
// one its property sheet binds, found by its device name.
Texture* MaterialTexture(Duzad::Material& material, const std::string& property)
{
    const FastPropertyName name(property.c_str());
    if (Texture* saved = material.GetTexture(name))
        return saved;
    ShaderLab::PropertySheet& sheet = material.GetProperties();
    ShaderLab::TextureEnvironment* env = sheet.FindTextureEnvironment(name);
    const TextureID id = env != nullptr ? env->GetTextureID() : 0;
    if (id <= 0)
        return nullptr;
    std::vector<Object*> textures;
    Object::FindAllDerivedObjectPointers(Texture::kClassID, textures);
    for (Object* object : textures)
        if (Texture* texture = dynamic_cast<Texture*>(object); texture != nullptr && texture->GetTextureID() == id)
            return texture;
    return nullptr;
}

class DumpHost : public EnginePlayerHost
{
public:
    std::string object;
    int frames = 0;
    std::string out;
    std::vector<std::string> properties;
    int status = 1;
    std::string problem = "the run ended before the dump";

    void PlayerLoop() override
    {
        EnginePlayerHost::PlayerLoop();
        if (!m_Done)
            Look();
    }

    bool IsQuitRequested() override
    {
        if (!m_Done && EnginePlayerHost::IsQuitRequested())
            problem = "the run ended first: " + m_Seen;
        return m_Done || EnginePlayerHost::IsQuitRequested();
    }

    // The shell ends the process here after the player's clean-up: the
    // dump's own result is the status unless the program failed itself.
    void ExitProcess(int programStatus) override
    {
        if (status != 0)
            std::fprintf(stderr, "cabinet_screen_dump: %s (program status %d)\n", problem.c_str(), programStatus);
        EnginePlayerHost::ExitProcess(programStatus != 0 ? programStatus : status);
    }

private:
    void Finish(int result, const std::string& why)
    {
        status = result;
        problem = why;
        m_Done = true;
    }

    void Look()
    {
        Transform* transform = FindTransformByAbsolutePath(object.c_str());
        GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        Renderer* renderer = go != nullptr ? go->QueryComponent<Renderer>() : nullptr;
        Duzad::Material* material = renderer != nullptr && renderer->GetMaterialCount() > 0
                                 ? dynamic_pptr_cast<Duzad::Material>(Object::IDToPointer(renderer->GetMaterialInstanceID(0)))
                                 : nullptr;
        if (material == nullptr)
        {
            m_Seen = "no material on a renderer of " + object;
            return; // the level may not be there yet
        }
        std::vector<Texture*> textures;
        for (const std::string& property : properties)
        {
            Texture* texture = MaterialTexture(*material, property);
            if (texture == nullptr || texture->GetTextureID() <= 0)
            {
                m_Seen = "no texture " + property + " on the material";
                return; // made by the cabinet's start-up, a few frames in
            }
            const int uploads = s_Uploads[uint32_t(texture->GetTextureID())];
            if (uploads > frames)
                return Finish(1, property + " received " + std::to_string(uploads) + " uploads, more than " +
                                     std::to_string(frames));
            if (uploads < frames)
            {
                m_Seen = property + " has " + std::to_string(uploads) + " uploads";
                return;
            }
            textures.push_back(texture);
        }
        std::filesystem::create_directories(out);
        for (size_t i = 0; i < textures.size(); ++i)
        {
            RGBAImage image;
            if (!ReadTexture(uint32_t(textures[i]->GetTextureID()), textures[i]->GetGLWidth(),
                             textures[i]->GetGLHeight(), image))
                return Finish(1, "the texture of " + properties[i] + " cannot be read back");
            const std::string path = JoinPath(out, properties[i] + ".png");
            if (!WritePNG(path, image))
                return Finish(1, "cannot write " + path);
            std::printf("cabinet_screen_dump: %s after %d uploads in frame %d -> %s\n", properties[i].c_str(), frames,
                        GetEngineFramesRun(), path.c_str());
        }
        Finish(0, "");
    }

    bool m_Done = false;

public:
    // What the last look found short of the dump.
    std::string m_Seen = "the level never showed";
};

int Compare(const char* actualPath, const char* expectedPath, int width, int height)
{
    RGBAImage actual, expected;
    if (!ReadPNG(actualPath, actual) || !ReadPNG(expectedPath, expected))
    {
        std::fprintf(stderr, "cabinet_screen_dump: cannot read %s or %s\n", actualPath, expectedPath);
        return 2;
    }
    if (actual.width < width || actual.height < height || expected.width < width || expected.height < height)
    {
        std::fprintf(stderr, "cabinet_screen_dump: %dx%d or %dx%d is smaller than the corner %dx%d\n", actual.width,
                     actual.height, expected.width, expected.height, width, height);
        return 2;
    }
    long differing = 0;
    std::string first;
    // RGBAImage rows are bottom-up: picture row y is image row height - 1 - y.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* a = actual.At(x, actual.height - 1 - y);
            const uint8_t* e = expected.At(x, expected.height - 1 - y);
            if (std::equal(a, a + 4, e))
                continue;
            if (differing++ == 0)
            {
                char text[160];
                std::snprintf(text, sizeof(text), "(%d, %d): %d %d %d %d where %d %d %d %d was expected", x, y, a[0],
                              a[1], a[2], a[3], e[0], e[1], e[2], e[3]);
                first = text;
            }
        }
    if (differing == 0)
        return 0;
    std::fprintf(stderr, "cabinet_screen_dump: %ld of %d pixels differ, the first at %s\n", differing, width * height,
                 first.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        PrintUsage(stdout);
        return 0;
    }
    if (argc == 6 && std::string(argv[1]) == "--compare")
        return Compare(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));

    std::string app, object, out, prefs;
    int frames = 0;
    std::vector<std::string> properties;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--app" && more)
            app = argv[++i];
        else if (arg == "--object" && more)
            object = argv[++i];
        else if (arg == "--frames" && more)
            frames = std::atoi(argv[++i]);
        else if (arg == "--out" && more)
            out = argv[++i];
        else if (arg == "--prefs" && more)
            prefs = argv[++i];
        else if (arg.rfind("--", 0) == 0)
            return Usage();
        else
            properties.push_back(arg);
    }
    if (app.empty() || object.empty() || out.empty() || frames < 1 || properties.empty())
        return Usage();

    // The program's own start-up, as arcade makes it for
    // --headless --size 1024x768 --frame-time 1/60.
    std::vector<std::string> words = {"arcade", "--app", app, "--headless", "--size", "1024x768",
                                      "--frame-time", "0.0166667", "--frames", std::to_string(frames + 600)};
    if (!prefs.empty())
    {
        words.push_back("--prefs");
        words.push_back(prefs);
    }
    std::vector<char*> programArgs;
    for (std::string& word : words)
        programArgs.push_back(word.data());
    const ProgramOptions options = ParseProgramOptions(int(programArgs.size()), programArgs.data());
    if (!options.error.empty())
    {
        std::fprintf(stderr, "cabinet_screen_dump: %s\n", options.error.c_str());
        return 2;
    }
    RegisterNativeEntryPoints();
    const std::vector<std::string> unresolved = FindUnresolvedNativeEntryPoints();
    if (!unresolved.empty())
    {
        std::fprintf(stderr, "cabinet_screen_dump: native entry point %s does not resolve\n", unresolved[0].c_str());
        return 1;
    }
    UseSimulatedFrameTime(options.frameTime);
    InitializePlayerPrefsPath(options.prefs);
    SetTitleFrameCaptureHook(CountUpload, nullptr);

    SetRegisterAllClassesFunction(RegisterPlayerClasses);
    DumpHost host;
    host.object = object;
    host.frames = frames;
    host.out = out;
    host.properties = properties;
    host.SetFrameLimit(options.frames);
    SetPlayerHost(&host);
    const DataFolderChoice choice = InitializeDataFolder(JoinPath(app, "Data"));
    if (!choice.namedData)
    {
        std::fprintf(stderr, "cabinet_screen_dump: no Data folder in %s\n", app.c_str());
        return 2;
    }
    SetShellBundlePath(choice.bundle);

    ShellScreenInfo& screen = GetShellState().screen;
    screen.width = float(options.height);
    screen.height = float(options.width);
    screen.windowWidth = options.width;
    screen.windowHeight = options.height;
    screen.scale = 1.0f;
    screen.infoInterfaceOrientation = "UIInterfaceOrientationLandscapeRight";
    for (const char* code : {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
                             "UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"})
        screen.infoSupportedOrientations.push_back(code);
    InstallShellURLOpener(options.urlOpener, true);
    InstallShellCrossPromotion(true);
    std::unique_ptr<WindowBackend> backend = CreateHeadlessWindowBackend();
    SetWindowBackend(backend.get());

    AppController controller;
    controller.DidFinishLaunchingWithOptions(LaunchOptions());
    const int run = controller.RunMainLoop();
    SetTitleFrameCaptureHook(nullptr, nullptr);
    if (host.status != 0)
        std::fprintf(stderr, "cabinet_screen_dump: %s (program status %d)\n", host.problem.c_str(), run);
    return run != 0 ? run : host.status;
}
