/*
 * Drives the screenshot capture from request to PNG against a fake frame buffer, and checks both
 * the image on disk and the engine settings that the capture changes on the way. QueueScreenshot
 * records a request, UpdateCaptureScreenshot serves it through the installed PlayerHooks, and
 * WaitForScreenshotWriter has to return before a test looks at the file or at the writer's log.
 * During a capture the probe camera's pre-render message repaints the fake frame with a pattern
 * made of position and render number, so a PNG pixel shows where it came from. The same message
 * samples texture bias, anisotropy range and projections, which tests compare with the values
 * before and after.
 */
#include "tests/Runtime/Camera/CameraTestObjects.h"
#include "tests/support/engine/EngineClassesFixture.h"
#include "tests/support/engine/LogRecorder.h"
#include "tests/support/engine/SceneTestSupport.h"
#include "tests/support/gfx/RecordingGfxDevice.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DuzadScene.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/PNGWriter.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/Player/PlayerHooks.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The oversized-window cases need failed allocations to come back as null
// under the address sanitizer too.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    // With the sanitizer's default setting an oversized request ends the process instead of
    // returning null.
    return "allocator_may_return_null=1";
}
#endif

namespace
{
// Alpha is left out because ReadPng delivers RGB.
struct Colour
{
    uint8_t r, g, b;
    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b; }
};

// What the fake frame buffer holds at (px, py) after render number `render`
// (bottom row py = 0); unique for px, py < 512 and render < 64.
Colour FrameColour(int px, int py, int render)
{
    // For example (300, 260) after render 3 gives r = 44, g = 4 and b = 1 | 2 | 12 = 15. Render 64
    // shifts out of the byte and looks like render 0 again.
    return {uint8_t(px & 0xFF), uint8_t(py & 0xFF), uint8_t((px >> 8) | ((py >> 8) << 1) | (render << 2))};
}

// NumberedMatrix(900) holds 900 to 915, values that no camera setting here yields, so it is easy
// to tell from an automatic projection.
Matrix4x4f NumberedMatrix(float base)
{
    Matrix4x4f m;
    for (int k = 0; k < 16; ++k)
        m[k] = base + float(k);
    return m;
}

// Compares without tolerance, so an expected matrix has to come from float arithmetic that rounds
// just as the capture's does.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int k = 0; k < 16; ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

struct ReadCall
{
    int x, y, width, height;
};

// The platform's read-back: one frame buffer the size of the window, which
// every render of the cameras paints with FrameColour of that render.
class FakePlatform : public PlayerHooks
{
public:
    // The frame starts out as render 0, which is what a capture without any camera render reads.
    explicit FakePlatform(Rectf windowRect) : window(windowRect) { Paint(0); }

    Rectf GetRenderWindowRect() override { return window; }
    bool ReadFramePixels(int x, int y, int width, int height, uint8_t* destination) override
    {
        // Recorded ahead of the failure check, so a failed read is counted too.
        reads.push_back({x, y, width, height});
        // The GUI was repainted since the cameras last rendered.
        if (InputManager* input = GetInputManager(); input != nullptr && renderedSinceRead && !input->GetTextFieldInput())
            ++repaints;
        // Cleared on each read, so one render can add at most one repaint.
        renderedSinceRead = false;
        // The current read is already in the list: with 2, reads one and two succeed and the third
        // fails; with 0 the first one fails. A negative value turns failures off.
        if (failReadsFrom >= 0 && int(reads.size()) > failReadsFrom)
            return false;
        const int w = int(window.width);
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px)
            {
                // Source rows are as wide as the window, destination rows as wide as the request.
                // The position x, y is recorded for the tests but does not shift the copy.
                const uint8_t* from = &frame[(size_t(py) * w + px) * 4];
                std::copy(from, from + 4, destination + (size_t(py) * width + px) * 4);
            }
        return true;
    }

    void Paint(int render)
    {
        const int w = int(window.width);
        const int h = int(window.height);
        // Sizes the buffer from the current window, so changing the window takes effect on the
        // frame only at the next Paint.
        frame.assign(size_t(w) * size_t(h) * 4, 0);
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px)
            {
                const Colour c = FrameColour(px, py, render);
                uint8_t* p = &frame[(size_t(py) * w + px) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = 0x5A;
            }
    }

    // A test may change this after construction to report a size for which no frame was ever
    // painted.
    Rectf window;
    std::vector<uint8_t> frame;
    std::vector<ReadCall> reads;
    int failReadsFrom = -1; // reads after this many fail
    // Reads that found the text field flag cleared after a probe render. HeardRender sets the flag
    // to true, so a false value means that something reset it between the render and the read.
    int repaints = 0;
    bool renderedSinceRead = false;
};

// A texture that remembers the mip bias each time its sampler settings go to
// the device; whether it has mip levels is the test's choice.
class RecordingTexture : public Texture2D
{
public:
    enum { kClassID = 214 };
    RecordingTexture(MemoryLabel label, ObjectCreationMode mode) : Texture2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass()
    {
        // MakeTexture later produces the object by this ID, so the registration has to run first.
        Object::RegisterClass(kClassID, Texture2D::kClassID, "RecordingTexture", sizeof(RecordingTexture),
                              ProduceObject<RecordingTexture>, false);
    }
    // Answers from the flag, so a test needs no texture data with real mip levels.
    bool HasMipLevels() const override { return mipMaps; }
    void PushSamplerSettings() override
    {
        // Noted before forwarding, so the list holds the value that is about to be pushed.
        pushed.push_back(GetSettings().m_MipBias);
        Texture2D::PushSamplerSettings();
    }
    float Bias() const { return GetSettings().m_MipBias; }

    bool mipMaps = false;
    std::vector<float> pushed; // the bias at each push
    // The bias in each pass over the cameras; HeardRender fills it, not the texture itself.
    std::vector<float> atRender;
};

// Hears its camera's pre-render message and hands the camera to the test.
class RenderProbe : public Component
{
public:
    enum { kClassID = 213 };
    RenderProbe(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassID, Component::kClassID, "RenderProbe", sizeof(RenderProbe),
                              ProduceObject<RenderProbe>, false);
    }
    // Subscribes the class to the pre-render message. SetUp passes this function along with
    // RegisterClass, and without it Heard would not be called.
    static void InitializeClass() { RegisterMessageCallback(kClassID, EngineMessages::kOnPreRender, Heard, 0); }
    // The query result is dereferenced unchecked, so a probe may only sit on an object that also
    // has a Camera, as MakeProbedCamera arranges.
    static void Heard(Object* receiver, int, MessageData&)
    {
        if (heard)
            heard(*static_cast<RenderProbe*>(receiver)->GetGameObject().QueryComponent<Camera>());
    }
    // Static because the message callback has no access to the fixture; all probes share it. It
    // captures the fixture, so TearDown has to clear it while the fixture still exists.
    static inline std::function<void(Camera&)> heard;
};

struct Png
{
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // top row first
    Colour At(int column, int row) const
    {
        // Three bytes per pixel without row padding; column and row are not checked against the
        // size.
        const uint8_t* p = &rgb[(size_t(row) * width + column) * 3];
        return {p[0], p[1], p[2]};
    }
};

// A file that is missing or has an unreadable header returns ok = false with zero sizes. Callers
// check ok before they use At.
Png ReadPng(const std::string& path)
{
    Png png;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return png;
    // Chosen between begin and finish, this makes libpng deliver 8-bit RGB whatever the file
    // stores. PNG_IMAGE_SIZE depends on the format, so the resize has to come after it.
    image.format = PNG_FORMAT_RGB;
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first, which is the layout At indexes.
    png.ok = png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr) != 0;
    png.width = int(image.width);
    png.height = int(image.height);
    return png;
}

// A missing file gives an empty vector, so callers check the size before indexing.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// PNG stores its integers with the high byte first: the bytes 00 00 03 C0 give 960. The caller
// makes sure that four bytes are there.
uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at)
{
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
           uint32_t(bytes[at + 3]);
}

// Gives each test a Documents folder of its own, a minimal set of managers and one probe camera.
// No platform is installed until a test calls Use, so camera renders before that leave the
// counters alone.
class CaptureScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array, not a pointer to a literal.
        char pattern[] = "/tmp/screenshot-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // The value is copied into a string below, since the pointer from getenv may not survive
        // the setenv that follows.
        const char* previous = std::getenv("XDG_DATA_HOME");
        hadDataHome = previous != nullptr;
        if (hadDataHome)
            previousDataHome = previous;
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        // The path is derived from XDG_DATA_HOME, so it is asked for only after the variable
        // points into the temporary folder.
        documents = GetDocumentsPath();
        ASSERT_EQ(documents, root + "/arcade-collection/Documents");

        StartEngineClasses(
            []
            {
                // The two test classes need their registration before anything is produced by
                // their IDs.
                RegisterClassCallbacks(RenderProbe::kClassID, RenderProbe::RegisterClass, RenderProbe::InitializeClass,
                                       nullptr);
                RegisterClassCallbacks(RecordingTexture::kClassID, RecordingTexture::RegisterClass, nullptr, nullptr);
            });
        SetGfxDevice(&device);
        manager = Produce<RenderManager>(kRenderManager);
        Produce<Duzad::Scene>(kScene);
        Produce<TimeManager>(kTimeManager);
        Produce<InputManager>(kInputManager);
        CreateGUIManager();
        // The range is global to the process. It is saved for TearDown and then set to a known 1
        // to 16, which later tests take as their starting point.
        TextureSettings::GetAnisotropyRange(savedAnisotropy[0], savedAnisotropy[1]);
        TextureSettings::SetAnisotropyRange(1, 16);
        RenderProbe::heard = [this](Camera& camera) { HeardRender(camera); };
        // Every render of the on-screen cameras shows as one render of this
        // camera.
        probe = &MakeProbedCamera("probe");
    }

    void TearDown() override
    {
        // The writer may still be creating a file in the folder that the last line removes.
        WaitForScreenshotWriter();
        // Drop a request a failing test may have left.
        SetPlayerHooks(nullptr);
        {
            LogRecorder quiet;
            UpdateCaptureScreenshot();
        }
        RenderProbe::heard = nullptr;
        // Taken down in the reverse order of SetUp: GUI and managers first, then the device, and
        // the class registry last.
        ReleaseGUIManager();
        DeleteSceneAndManagers({int(kRenderManager), int(kScene), int(kTimeManager), int(kInputManager)});
        TextureSettings::SetAnisotropyRange(savedAnisotropy[0], savedAnisotropy[1]);
        SetGfxDevice(nullptr);
        Object::CleanupAllClasses();
        // A variable that was unset is removed again, not set to an empty string.
        if (hadDataHome)
            setenv("XDG_DATA_HOME", previousDataHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(root);
    }

    // T has to be a registered class with a kClassID, and the slot is the index under which the
    // engine looks the manager up. Slots filled here are listed again in TearDown for deletion.
    template <class T> T* Produce(int slot)
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(slot, object);
        return object;
    }

    Camera& MakeProbedCamera(const char* name)
    {
        Camera& camera = MakeCameraObject(name, Vector3f(0, 0, -10));
        ProduceComponentAndAttach(camera.GetGameObject(), RenderProbe::kClassID, nullptr, nullptr);
        return camera;
    }

    RecordingTexture& MakeTexture(float bias, bool mipMaps)
    {
        RecordingTexture* texture = static_cast<RecordingTexture*>(
            Object::Produce(RecordingTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->GetSettingsForWriting().m_MipBias = bias;
        texture->mipMaps = mipMaps;
        // From here on each probe render reads the texture through this pointer, so it has to stay
        // alive as long as captures run.
        textures.push_back(texture);
        return *texture;
    }

    // What each render sees: the probe stands for the whole pass over the
    // cameras; every probed camera keeps the projection it renders with.
    void HeardRender(Camera& camera)
    {
        // Only the probe stands for a pass, otherwise each further probed camera would count as
        // another render. Without a platform there is no frame to paint.
        if (&camera == probe && platform != nullptr)
        {
            for (RecordingTexture* texture : textures)
                texture->atRender.push_back(texture->Bias());
            int minimum = 0, maximum = 0;
            TextureSettings::GetAnisotropyRange(minimum, maximum);
            anisotropyAtRender.push_back({minimum, maximum});
            // Painted before the counter goes up: the first pass paints pattern 0 and then calls
            // onRender with 1.
            platform->Paint(renders);
            platform->renderedSinceRead = true;
            // Raises the flag that ReadFramePixels expects to find lowered again by a repaint.
            GetInputManager()->SetTextFieldInput(true);
            ++renders;
            if (onRender)
                onRender(renders);
        }
        // Stored by value under the instance ID, so the history stays readable after a script has
        // destroyed the camera.
        atRender[camera.GetInstanceID()].push_back(camera.GetProjectionMatrix());
    }

    // The platform the capture reads from; its window is the render
    // manager's.
    void Use(FakePlatform& services)
    {
        platform = &services;
        // Camera pixel rects follow this rect, so it has to match the size that the platform
        // reports.
        manager->SetWindowRect(services.window);
        SetPlayerHooks(&services);
    }

    void StopUsing()
    {
        // The platform is a local of the test, so the hooks must let go of it before it goes out
        // of scope.
        SetPlayerHooks(nullptr);
        platform = nullptr;
    }

    // Queues, captures with the platform and waits for the writer.
    void Capture(FakePlatform& services, const std::string& name, int supersize)
    {
        Use(services);
        QueueScreenshot(name, supersize);
        ASSERT_TRUE(IsScreenshotQueued());
        UpdateCaptureScreenshot();
        // Holds after a failed capture as well: the request is used up either way, and failures
        // show in the log.
        EXPECT_FALSE(IsScreenshotQueued());
        // The file is written on another thread, so its content and any write error are settled
        // only after this.
        WaitForScreenshotWriter();
        StopUsing();
    }

    std::string root;
    std::string documents;
    bool hadDataHome = false;
    std::string previousDataHome;
    RecordingGfxDevice device;
    RenderManager* manager = nullptr;
    Camera* probe = nullptr;
    FakePlatform* platform = nullptr;
    std::vector<RecordingTexture*> textures;
    std::map<int, std::vector<Matrix4x4f>> atRender; // by camera instance ID
    std::vector<std::vector<int>> anisotropyAtRender;
    // Runs on across captures; a test that captures more than once sets it back to 0 itself.
    int renders = 0;
    std::function<void(int rendersSoFar)> onRender;
    int savedAnisotropy[2] = {1, 16};
};

TEST_F(CaptureScreenshotTest, SupersizeTwoInterleavesFourRendersIntoADoubleSizePng)
{
    FakePlatform services(Rectf(0, 0, 480, 320));
    // Supersize 2 means 2 x 2 = 4 renders, each read back once.
    Capture(services, "shot.png", 2);

    EXPECT_EQ(renders, 4);
    EXPECT_EQ(services.repaints, 4);
    ASSERT_EQ(services.reads.size(), 4u);
    // Each read covers the plain window. The extra resolution comes from shifting the cameras
    // between renders, not from larger reads.
    for (const ReadCall& read : services.reads)
    {
        EXPECT_EQ(read.x, 0);
        EXPECT_EQ(read.y, 0);
        EXPECT_EQ(read.width, 480);
        EXPECT_EQ(read.height, 320);
    }

    const std::string path = documents + "/shot.png";
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // 4 of width and 4 of height.
    ASSERT_GE(bytes.size(), 24u) << "written into the Documents folder, made on the way";
    const std::vector<uint8_t> signature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), signature);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(BigEndian32(bytes, 16), 960u);
    EXPECT_EQ(BigEndian32(bytes, 20), 640u);

    const Png png = ReadPng(path);
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, 960);
    ASSERT_EQ(png.height, 640);
    // Image pixel (x, y), y from the bottom, comes from frame pixel
    // (x / 2, y / 2) of render (i, j) = (y % 2, x % 2); the PNG is upright.
    int wrong = 0;
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 960; ++x)
        {
            // Image pixel (5, 3) comes from frame pixel (2, 1) of render 1 * 2 + 1 = 3, and sits
            // in PNG row 639 - 3 = 636.
            const Colour expected = FrameColour(x / 2, y / 2, (y % 2) * 2 + x % 2);
            // The counter moves only on a mismatch, so the first one is reported with its position
            // and the rest are just counted.
            if (!(png.At(x, 639 - y) == expected) && wrong++ == 0)
                ADD_FAILURE() << "first wrong pixel (" << x << ", " << y << ")";
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(CaptureScreenshotTest, CamerasAreJitteredPerSampleAndRestoredAfterwards)
{
    // A window of 960 x 320: the perspective camera's viewport is 480 x 320
    // pixels, the orthographic one's 240 x 160.
    FakePlatform services(Rectf(0, 0, 960, 320));
    manager->SetWindowRect(services.window);
    Camera& perspective = MakeProbedCamera("perspective");
    Camera& ortho = MakeProbedCamera("ortho");
    Camera& third = MakeProbedCamera("third");
    // A script had set a viewport and a projection of its own.
    perspective.SetViewportRect(Rectf(0.25f, 0.0f, 0.5f, 1.0f));
    ortho.SetOrthographic(true);
    ortho.SetViewportRect(Rectf(0.0f, 0.0f, 0.25f, 0.5f));
    ASSERT_EQ(perspective.GetPixelRect(), Rectf(240, 0, 480, 320));
    ASSERT_EQ(ortho.GetPixelRect(), Rectf(0, 0, 240, 160));
    // Taken after the viewports and the orthographic switch, which shape the automatic projection,
    // and before the numbered matrix replaces it.
    const Matrix4x4f perspectiveAutomatic = perspective.GetProjectionMatrix();
    const Matrix4x4f orthoAutomatic = ortho.GetProjectionMatrix();
    perspective.SetProjectionMatrix(NumberedMatrix(900.0f));
    // Scripts running during the renders destroy a camera and, in the last
    // one, move a viewport.
    onRender = [&](int renders)
    {
        // From the second render on, the capture has to cope with a camera that was there when it
        // started and is now gone.
        if (renders == 1)
            DeleteGameObjectAndComponents(third.GetGameObject());
        // The move comes after the last shift, so only the restoring step can undo it.
        if (renders == 4)
            ortho.SetViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));
    };

    Capture(services, "cameras.png", 2);
    ASSERT_EQ(renders, 4);

    const std::vector<Matrix4x4f>& perspectiveAtRender = atRender[perspective.GetInstanceID()];
    const std::vector<Matrix4x4f>& orthoAtRender = atRender[ortho.GetInstanceID()];
    ASSERT_EQ(perspectiveAtRender.size(), 4u);
    ASSERT_EQ(orthoAtRender.size(), 4u);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
        {
            const int render = i * 2 + j;
            SCOPED_TRACE("render (" + std::to_string(i) + ", " + std::to_string(j) + ")");
            Matrix4x4f expected = perspectiveAutomatic;
            // Clip space is 2 wide over 480 pixels, so a pixel is 1/240: j = 0 shifts by half a
            // pixel, j = 1 by nothing. M[8] is multiplied by the view depth z and then divided by
            // w = -z, which turns the sign round; hence the plus here and the minus in the
            // orthographic case.
            expected[8] += (j / 2.0f - 0.5f) / 240.0f;
            expected[9] += (i / 2.0f - 0.5f) / 160.0f;
            EXPECT_TRUE(SameMatrix(perspectiveAtRender[render], expected))
                << "perspective: automatic projection moved through M[8], M[9]";

            expected = orthoAutomatic;
            // The viewport is 240 x 160, so a pixel measures 1/120 by 1/80. These elements are
            // added to the position directly, since w is 1.
            expected[12] -= (j / 2.0f - 0.5f) / 120.0f;
            expected[13] -= (i / 2.0f - 0.5f) / 80.0f;
            EXPECT_TRUE(SameMatrix(orthoAtRender[render], expected)) << "orthographic: through M[12], M[13]";
        }

    // The numbered matrix is not put back: after the capture both cameras compute their projection
    // from their settings again.
    EXPECT_TRUE(perspective.IsProjectionFromSettings());
    EXPECT_TRUE(ortho.IsProjectionFromSettings());
    EXPECT_TRUE(SameMatrix(perspective.GetProjectionMatrix(), perspectiveAutomatic));
    EXPECT_TRUE(SameMatrix(ortho.GetProjectionMatrix(), orthoAutomatic));
    EXPECT_EQ(perspective.GetNormalizedViewportRect(), Rectf(0.25f, 0.0f, 0.5f, 1.0f));
    // The viewport set during the fourth render is overwritten by the one saved at the start.
    EXPECT_EQ(ortho.GetNormalizedViewportRect(), Rectf(0.0f, 0.0f, 0.25f, 0.5f));
    EXPECT_TRUE(ReadPng(documents + "/cameras.png").ok);
}

TEST_F(CaptureScreenshotTest, TextureBiasAndAnisotropyAreLoweredForTheRendersOnly)
{
    FakePlatform services(Rectf(0, 0, 4, 4));
    RecordingTexture& mipmapped = MakeTexture(0.5f, true);
    RecordingTexture& plain = MakeTexture(0.25f, false);
    // Differs both from the range of SetUp and from the 16 to 16 used while rendering, so a range
    // that was not restored would show.
    TextureSettings::SetAnisotropyRange(2, 9);

    for (int n : {2, 4})
    {
        SCOPED_TRACE("supersize " + std::to_string(n));
        for (RecordingTexture* texture : textures)
        {
            // Drops what MakeTexture or the previous round left, so the lists hold the pushes and
            // renders of one capture.
            texture->pushed.clear();
            texture->atRender.clear();
        }
        anisotropyAtRender.clear();
        Capture(services, "textures.png", n);

        // Supersize 2 gives 0.5 - (1 + 1) = -1.5, supersize 4 gives 0.5 - (1 + 2) = -2.5.
        const float lowered = 0.5f - (1.0f + std::log2(float(n)));
        EXPECT_EQ(mipmapped.atRender, std::vector<float>(size_t(n * n), lowered));
        EXPECT_EQ(plain.atRender, std::vector<float>(size_t(n * n), 0.25f));
        EXPECT_EQ(anisotropyAtRender, std::vector<std::vector<int>>(size_t(n * n), {16, 16}));

        EXPECT_EQ(mipmapped.Bias(), 0.5f);
        EXPECT_EQ(plain.Bias(), 0.25f);
        EXPECT_EQ(mipmapped.pushed, (std::vector<float>{lowered, 0.5f})) << "applied when lowered and restored";
        // A texture without mip levels keeps its bias but is still pushed both times.
        EXPECT_EQ(plain.pushed, (std::vector<float>{0.25f, 0.25f}));
        int minimum = 0, maximum = 0;
        TextureSettings::GetAnisotropyRange(minimum, maximum);
        EXPECT_EQ(minimum, 2);
        EXPECT_EQ(maximum, 9);
    }
}

TEST_F(CaptureScreenshotTest, SupersizeIsClampedAndSmallValuesTakeOneUprightRead)
{
    struct Case
    {
        int requested;
        int renders;
        int reads;
        int scale;
    };
    // 1, 0 and -3 all read the frame once as it stands, without rendering. 20 is cut to 16, which
    // makes 16 x 16 = 256 renders and turns the 3 x 2 window into 48 x 32.
    const Case cases[] = {{1, 0, 1, 1}, {0, 0, 1, 1}, {-3, 0, 1, 1}, {20, 256, 256, 16}, {16, 256, 256, 16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("supersize " + std::to_string(c.requested));
        FakePlatform services(Rectf(0, 0, 3, 2));
        renders = 0;
        Capture(services, "clamp.png", c.requested);
        EXPECT_EQ(renders, c.renders);
        EXPECT_EQ(int(services.reads.size()), c.reads);
        const Png png = ReadPng(documents + "/clamp.png");
        ASSERT_TRUE(png.ok);
        EXPECT_EQ(png.width, 3 * c.scale);
        EXPECT_EQ(png.height, 2 * c.scale);
        // FrameColour repeats after 64 renders and cannot tell 256 of them apart, so pixels are
        // compared at scale 1 only.
        if (c.scale != 1)
            continue;
        // Frame row 0 is the bottom one and lands in PNG row 1.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_TRUE(png.At(x, 1 - y) == FrameColour(x, y, 0)) << "pixel " << x << ", " << y;
    }
}

TEST_F(CaptureScreenshotTest, ReadFailureDropsTheRequestAndRestoresTheSettings)
{
    struct Case
    {
        int supersize;
        int failReadsFrom;
    };
    // The first case fails the only read. The second fails the third of four, when bias,
    // anisotropy and cameras have already been changed.
    for (const Case& c : {Case{1, 0}, Case{2, 2}})
    {
        SCOPED_TRACE("supersize " + std::to_string(c.supersize));
        LogRecorder log;
        FakePlatform services(Rectf(0, 0, 4, 4));
        services.failReadsFrom = c.failReadsFrom;
        Camera& camera = MakeProbedCamera("camera");
        RecordingTexture& texture = MakeTexture(0.0f, true);
        Use(services);

        QueueScreenshot("fail.png", c.supersize);
        UpdateCaptureScreenshot();
        WaitForScreenshotWriter();
        EXPECT_EQ(log.Count("Failed to capture screen shot"), 1);
        EXPECT_FALSE(IsScreenshotQueued());
        EXPECT_FALSE(std::filesystem::exists(documents + "/fail.png"));
        EXPECT_EQ(texture.Bias(), 0.0f);
        int minimum = 0, maximum = 0;
        TextureSettings::GetAnisotropyRange(minimum, maximum);
        EXPECT_EQ(maximum, 16);
        EXPECT_TRUE(camera.IsProjectionFromSettings());

        // A further update must not retry the failed request, which would show as another read.
        const size_t reads = services.reads.size();
        UpdateCaptureScreenshot();
        EXPECT_EQ(services.reads.size(), reads) << "nothing left to capture";
        StopUsing();
    }
}

TEST_F(CaptureScreenshotTest, LaterRequestInTheSameFrameReplacesTheEarlierOne)
{
    FakePlatform services(Rectf(0, 0, 2, 2));
    Use(services);
    QueueScreenshot("first.png", 4);
    QueueScreenshot("second.png", 0);
    UpdateCaptureScreenshot();
    WaitForScreenshotWriter();
    EXPECT_EQ(renders, 0) << "the second request's supersize counts";
    EXPECT_FALSE(std::filesystem::exists(documents + "/first.png"));
    EXPECT_TRUE(ReadPng(documents + "/second.png").ok);

    // The writer thread is reused: one capture after another both land.
    QueueScreenshot("third.png", 0);
    UpdateCaptureScreenshot();
    // Queued without waiting for the writer, which may still be busy with the image before this
    // one.
    QueueScreenshot("fourth.png", 2);
    UpdateCaptureScreenshot();
    WaitForScreenshotWriter();
    EXPECT_TRUE(ReadPng(documents + "/third.png").ok);
    const Png fourth = ReadPng(documents + "/fourth.png");
    ASSERT_TRUE(fourth.ok);
    EXPECT_EQ(fourth.width, 4);
    StopUsing();
}

TEST_F(CaptureScreenshotTest, UnwritablePathIsReportedByTheWriter)
{
    LogRecorder log;
    FakePlatform services(Rectf(0, 0, 2, 2));
    // Only the Documents folder itself is created on demand. A subfolder in the name has to exist
    // already, otherwise opening the file fails.
    Capture(services, "no-such-folder/shot.png", 0);
    EXPECT_EQ(log.Count("Failed to store screen shot " + documents + "/no-such-folder/shot.png: No such file or "
                        "directory"),
              1)
        << "the path and the system's reason";
    // The read-back succeeded, so the capture's own message must not appear beside the writer's.
    EXPECT_EQ(log.Count("Failed to capture screen shot"), 0);
}

TEST_F(CaptureScreenshotTest, NamesLeavingTheDocumentsFolderAreRefused)
{
    // Refused when queued, without any update. The last name would resolve to the Documents folder
    // itself, but ".." as a whole path component is enough to refuse it.
    for (const char* name : {"../x.png", "shots/../../x.png", "..", "a/.."})
    {
        SCOPED_TRACE(name);
        LogRecorder log;
        QueueScreenshot(name, 0);
        EXPECT_FALSE(IsScreenshotQueued());
        EXPECT_EQ(log.Count("Failed to capture screen shot"), 1);
    }
    // Dots that are part of a name are fine.
    FakePlatform services(Rectf(0, 0, 2, 2));
    Capture(services, "..shot..png", 0);
    EXPECT_TRUE(ReadPng(documents + "/..shot..png").ok);

    // Both variables have to go, since HOME alone could still lead to a Documents folder. TearDown
    // puts this one back.
    unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // Copied before unsetenv; afterwards the pointer only serves to tell whether HOME was set.
    const std::string savedHome = home != nullptr ? home : "";
    unsetenv("HOME");
    LogRecorder log;
    QueueScreenshot("x.png", 0);
    EXPECT_FALSE(IsScreenshotQueued()) << "no Documents folder to write into";
    EXPECT_EQ(log.Count("Failed to capture screen shot"), 1);
    if (home != nullptr)
        setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(CaptureScreenshotTest, ImageTooLargeToAllocateFailsBeforeAnythingChanges)
{
    for (int n : {16, 1})
    {
        SCOPED_TRACE("supersize " + std::to_string(n));
        LogRecorder log;
        // The fake never paints or reads this window: the capture must stop first.
        FakePlatform services(Rectf(0, 0, 0, 0));
        // Set after construction because the constructor would paint a frame of this size. Even at
        // supersize 1 a row takes 4,000,000 bytes, which fits in 32 bits, but the whole image
        // needs 4 x 10^12.
        services.window = Rectf(0, 0, 1000000.0f, 1000000.0f);
        Camera& camera = MakeProbedCamera("camera");
        RecordingTexture& texture = MakeTexture(0.5f, true);
        texture.pushed.clear();
        renders = 0;
        Capture(services, "huge.png", n);
        EXPECT_EQ(log.Count("Failed to capture screen shot"), 1);
        // No render, read or push shows that the image memory is requested before any setting is
        // touched.
        EXPECT_EQ(renders, 0);
        EXPECT_TRUE(services.reads.empty());
        EXPECT_TRUE(texture.pushed.empty());
        EXPECT_EQ(texture.Bias(), 0.5f);
        int minimum = 0, maximum = 0;
        TextureSettings::GetAnisotropyRange(minimum, maximum);
        EXPECT_EQ(minimum, 1);
        EXPECT_TRUE(camera.IsProjectionFromSettings());
        EXPECT_FALSE(std::filesystem::exists(documents + "/huge.png"));
    }
}

TEST_F(CaptureScreenshotTest, NothingToCaptureWithoutRenderer)
{
    // No platform read-back installed: the default hooks read nothing.
    LogRecorder log;
    QueueScreenshot("x.png", 0);
    UpdateCaptureScreenshot();
    EXPECT_FALSE(IsScreenshotQueued());
    EXPECT_EQ(log.Count("Failed to capture screen shot"), 1);
}

// The screenshot's image: RGBA32 read-backs lose their alpha on the way to
// RGB24, and sizes the encoder cannot address are refused.
TEST(ScreenshotImageBuffer, ConversionDropsAlphaAndRefusesBadSizes)
{
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(3, 2, kTexFormatRGBA32));
    // Numbers the 3 * 2 * 4 = 24 bytes, so the alpha bytes are 3, 7, 11 and so on up to 23.
    for (int k = 0; k < 24; ++k)
        image.GetImageData()[k] = uint8_t(k);
    image.Reshape(3, 2, kTexFormatRGB24, kImageBlitCopy);
    EXPECT_EQ(image.GetFormat(), kTexFormatRGB24);
    const std::vector<uint8_t> rgb(image.GetImageData(), image.GetImageData() + 18);
    // The result is tightly packed: 3 * 2 * 3 = 18 bytes, with each fourth source byte gone.
    EXPECT_EQ(rgb, (std::vector<uint8_t>{0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20, 21, 22}));

    EXPECT_FALSE(image.Allocate(0, 4, kTexFormatRGBA32));
    // A refused size also lets go of the image that the buffer held before.
    EXPECT_EQ(image.GetImageData(), nullptr);
    EXPECT_FALSE(image.Allocate(4, -1, kTexFormatRGBA32));
    // 0x40000000 pixels of 4 bytes make 2^32 bytes in a row, one more than 32 bits can hold.
    EXPECT_FALSE(image.Allocate(0x40000000, 1, kTexFormatRGBA32)) << "row bytes beyond 32 bits";

    dynamic_array<uint8_t> png;
    // Relies on the refused Allocate calls above having left the image empty.
    EXPECT_FALSE(WritePNGToBuffer(image, png)) << "an empty image has no PNG";
    EXPECT_TRUE(png.empty());
}
} // namespace
