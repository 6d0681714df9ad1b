#include "tests/support/engine/LogRecorder.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/PNGWriter.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Misc/ScreenshotServices.h"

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
    return "allocator_may_return_null=1";
}
#endif

namespace
{
struct Colour
{
    uint8_t r, g, b;
    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b; }
};

// What the fake frame buffer holds at (px, py) after render number `render`
// (bottom row py = 0); unique for px, py < 512 and render < 64.
Colour FrameColour(int px, int py, int render)
{
    return {uint8_t(px & 0xFF), uint8_t(py & 0xFF), uint8_t((px >> 8) | ((py >> 8) << 1) | (render << 2))};
}

Matrix4x4f NumberedMatrix(float base)
{
    Matrix4x4f m;
    for (int k = 0; k < 16; ++k)
        m[k] = base + float(k);
    return m;
}

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int k = 0; k < 16; ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

class FakeCamera : public ScreenshotCamera
{
public:
    FakeCamera(Rectf pixels, bool ortho, float matrixBase)
        : pixelRect(pixels), orthographic(ortho), automaticMatrix(NumberedMatrix(matrixBase))
    {
    }
    Rectf GetNormalizedViewportRect() override { return viewport; }
    void SetViewportFraction(const Rectf& rect) override { viewport = rect; }
    Rectf GetPixelRect() override { return pixelRect; }
    Matrix4x4f GetProjectionMatrix() override { return automatic ? automaticMatrix : custom; }
    void SetProjectionMatrix(const Matrix4x4f& matrix) override
    {
        custom = matrix;
        automatic = false;
    }
    void SetAutomaticProjection() override { automatic = true; }
    bool IsOrthographic() override { return orthographic; }

    Rectf viewport{0.0f, 0.0f, 1.0f, 1.0f};
    Rectf pixelRect;
    bool orthographic;
    bool automatic = true;
    Matrix4x4f automaticMatrix;
    Matrix4x4f custom = Matrix4x4f(Matrix4x4f::kIdentity);
    std::vector<Matrix4x4f> atRender; // the projection each render used
};

class FakeTexture : public ScreenshotTexture
{
public:
    FakeTexture(float b, bool mips) : bias(b), mipMaps(mips) {}
    float GetMipMapBias() override { return bias; }
    void SetMipMapBias(float b) override { bias = b; }
    bool UsesMipMaps() override { return mipMaps; }
    void PushSettingsToDevice() override { pushed.push_back(bias); }

    float bias;
    bool mipMaps;
    std::vector<float> pushed; // the bias at each push
    std::vector<float> atRender;
};

struct ReadCall
{
    int x, y, width, height;
};

// A device with one frame buffer the size of the window; every render paints
// it with FrameColour of that render.
class FakeScreenshotServices : public ScreenshotServices
{
public:
    explicit FakeScreenshotServices(Rectf windowRect) : window(windowRect) { Paint(0); }

    Rectf GetWindowRect() override { return window; }
    bool ReadFramePixels(int x, int y, int width, int height, uint8_t* destination) override
    {
        reads.push_back({x, y, width, height});
        if (failReadsFrom >= 0 && int(reads.size()) > failReadsFrom)
            return false;
        const int w = int(window.width);
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px)
            {
                const uint8_t* from = &frame[(size_t(py) * w + px) * 4];
                std::copy(from, from + 4, destination + (size_t(py) * width + px) * 4);
            }
        return true;
    }
    void GetOnScreenCameras(std::vector<int>& ids) override
    {
        for (auto& entry : cameras)
            ids.push_back(entry.first);
    }
    ScreenshotCamera* FindCamera(int id) override
    {
        auto found = cameras.find(id);
        return found != cameras.end() ? &found->second : nullptr;
    }
    void GetTextures(std::vector<int>& ids) override
    {
        for (auto& entry : textures)
            ids.push_back(entry.first);
    }
    ScreenshotTexture* FindTexture(int id) override
    {
        auto found = textures.find(id);
        return found != textures.end() ? &found->second : nullptr;
    }
    void GetAnisotropyRange(int& minimum, int& maximum) override
    {
        minimum = anisotropy[0];
        maximum = anisotropy[1];
    }
    void SetAnisotropyRange(int minimum, int maximum) override
    {
        anisotropy[0] = minimum;
        anisotropy[1] = maximum;
    }
    void RenderCameras() override
    {
        for (auto& entry : cameras)
            entry.second.atRender.push_back(entry.second.GetProjectionMatrix());
        for (auto& entry : textures)
            entry.second.atRender.push_back(entry.second.bias);
        anisotropyAtRender.push_back({anisotropy[0], anisotropy[1]});
        Paint(renders);
        ++renders;
        if (onRender)
            onRender(renders);
    }
    void RepaintGUI() override { ++repaints; }

    void Paint(int render)
    {
        const int w = int(window.width);
        const int h = int(window.height);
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

    Rectf window;
    std::vector<uint8_t> frame;
    std::vector<ReadCall> reads;
    int failReadsFrom = -1; // reads after this many fail
    std::map<int, FakeCamera> cameras;
    std::map<int, FakeTexture> textures;
    int anisotropy[2] = {1, 16};
    std::vector<std::vector<int>> anisotropyAtRender;
    int renders = 0;
    int repaints = 0;
    std::function<void(int rendersSoFar)> onRender;
};

struct Png
{
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // top row first
    Colour At(int column, int row) const
    {
        const uint8_t* p = &rgb[(size_t(row) * width + column) * 3];
        return {p[0], p[1], p[2]};
    }
};

Png ReadPng(const std::string& path)
{
    Png png;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return png;
    image.format = PNG_FORMAT_RGB;
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    png.ok = png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr) != 0;
    png.width = int(image.width);
    png.height = int(image.height);
    return png;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at)
{
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
           uint32_t(bytes[at + 3]);
}

class CaptureScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/screenshot-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        const char* previous = std::getenv("XDG_DATA_HOME");
        hadDataHome = previous != nullptr;
        if (hadDataHome)
            previousDataHome = previous;
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        documents = GetDocumentsPath();
        ASSERT_EQ(documents, root + "/arcade-collection/Documents");
    }

    void TearDown() override
    {
        WaitForScreenshotWriter();
        // Drop a request a failing test may have left.
        SetScreenshotServices(nullptr);
        {
            LogRecorder quiet;
            UpdateCaptureScreenshot();
        }
        if (hadDataHome)
            setenv("XDG_DATA_HOME", previousDataHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(root);
    }

    // Queues, captures with services and waits for the writer.
    void Capture(FakeScreenshotServices& services, const std::string& name, int supersize)
    {
        SetScreenshotServices(&services);
        QueueScreenshot(name, supersize);
        ASSERT_TRUE(IsScreenshotQueued());
        UpdateCaptureScreenshot();
        EXPECT_FALSE(IsScreenshotQueued());
        WaitForScreenshotWriter();
        SetScreenshotServices(nullptr);
    }

    std::string root;
    std::string documents;
    bool hadDataHome = false;
    std::string previousDataHome;
};

TEST_F(CaptureScreenshotTest, SupersizeTwoInterleavesFourRendersIntoADoubleSizePng)
{
    FakeScreenshotServices services(Rectf(0, 0, 480, 320));
    Capture(services, "shot.png", 2);

    EXPECT_EQ(services.renders, 4);
    EXPECT_EQ(services.repaints, 4);
    ASSERT_EQ(services.reads.size(), 4u);
    for (const ReadCall& read : services.reads)
    {
        EXPECT_EQ(read.x, 0);
        EXPECT_EQ(read.y, 0);
        EXPECT_EQ(read.width, 480);
        EXPECT_EQ(read.height, 320);
    }

    const std::string path = documents + "/shot.png";
    const std::vector<uint8_t> bytes = ReadBytes(path);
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
            const Colour expected = FrameColour(x / 2, y / 2, (y % 2) * 2 + x % 2);
            if (!(png.At(x, 639 - y) == expected) && wrong++ == 0)
                ADD_FAILURE() << "first wrong pixel (" << x << ", " << y << ")";
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(CaptureScreenshotTest, CamerasAreJitteredPerSampleAndRestoredAfterwards)
{
    FakeScreenshotServices services(Rectf(0, 0, 8, 4));
    FakeCamera& perspective =
        services.cameras.emplace(10, FakeCamera(Rectf(0, 0, 480, 320), false, 100.0f)).first->second;
    FakeCamera& ortho =
        services.cameras.emplace(12, FakeCamera(Rectf(0, 0, 200, 100), true, 200.0f)).first->second;
    services.cameras.emplace(14, FakeCamera(Rectf(0, 0, 64, 64), false, 300.0f));
    // A script had set a projection of its own and a viewport.
    perspective.SetProjectionMatrix(NumberedMatrix(900.0f));
    perspective.viewport = Rectf(0.25f, 0.0f, 0.5f, 1.0f);
    // Scripts running during the renders move a viewport and destroy a camera.
    services.onRender = [&](int renders)
    {
        if (renders == 1)
        {
            ortho.viewport = Rectf(0.5f, 0.5f, 0.5f, 0.5f);
            services.cameras.erase(14);
        }
    };

    Capture(services, "cameras.png", 2);
    ASSERT_EQ(services.renders, 4);

    ASSERT_EQ(perspective.atRender.size(), 4u);
    ASSERT_EQ(ortho.atRender.size(), 4u);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
        {
            const int render = i * 2 + j;
            SCOPED_TRACE("render (" + std::to_string(i) + ", " + std::to_string(j) + ")");
            Matrix4x4f expected = perspective.automaticMatrix;
            expected[8] += (j / 2.0f - 0.5f) / 240.0f;
            expected[9] += (i / 2.0f - 0.5f) / 160.0f;
            EXPECT_TRUE(SameMatrix(perspective.atRender[render], expected))
                << "perspective: automatic projection moved through M[8], M[9]";

            expected = ortho.automaticMatrix;
            expected[12] -= (j / 2.0f - 0.5f) / 100.0f;
            expected[13] -= (i / 2.0f - 0.5f) / 50.0f;
            EXPECT_TRUE(SameMatrix(ortho.atRender[render], expected)) << "orthographic: through M[12], M[13]";
        }

    for (FakeCamera* camera : {&perspective, &ortho})
    {
        EXPECT_TRUE(camera->automatic);
        EXPECT_TRUE(SameMatrix(camera->GetProjectionMatrix(), camera->automaticMatrix));
    }
    EXPECT_EQ(perspective.viewport, Rectf(0.25f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(ortho.viewport, Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(ReadPng(documents + "/cameras.png").ok);
}

TEST_F(CaptureScreenshotTest, TextureBiasAndAnisotropyAreLoweredForTheRendersOnly)
{
    FakeScreenshotServices services(Rectf(0, 0, 4, 4));
    services.textures.emplace(20, FakeTexture(0.5f, true));
    services.textures.emplace(22, FakeTexture(0.25f, false));
    services.anisotropy[0] = 2;
    services.anisotropy[1] = 9;

    for (int n : {2, 4})
    {
        SCOPED_TRACE("supersize " + std::to_string(n));
        for (auto& entry : services.textures)
        {
            entry.second.pushed.clear();
            entry.second.atRender.clear();
        }
        services.anisotropyAtRender.clear();
        Capture(services, "textures.png", n);

        const float lowered = 0.5f - (1.0f + std::log2(float(n)));
        const FakeTexture& mipmapped = services.textures.at(20);
        const FakeTexture& plain = services.textures.at(22);
        EXPECT_EQ(mipmapped.atRender, std::vector<float>(size_t(n * n), lowered));
        EXPECT_EQ(plain.atRender, std::vector<float>(size_t(n * n), 0.25f));
        EXPECT_EQ(services.anisotropyAtRender, std::vector<std::vector<int>>(size_t(n * n), {16, 16}));

        EXPECT_EQ(mipmapped.bias, 0.5f);
        EXPECT_EQ(plain.bias, 0.25f);
        EXPECT_EQ(mipmapped.pushed, (std::vector<float>{lowered, 0.5f}))
            << "applied when lowered and restored";
        EXPECT_EQ(plain.pushed, (std::vector<float>{0.25f, 0.25f}));
        EXPECT_EQ(services.anisotropy[0], 2);
        EXPECT_EQ(services.anisotropy[1], 9);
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
    const Case cases[] = {{1, 0, 1, 1}, {0, 0, 1, 1}, {-3, 0, 1, 1}, {20, 256, 256, 16}, {16, 256, 256, 16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("supersize " + std::to_string(c.requested));
        FakeScreenshotServices services(Rectf(0, 0, 3, 2));
        Capture(services, "clamp.png", c.requested);
        EXPECT_EQ(services.renders, c.renders);
        EXPECT_EQ(int(services.reads.size()), c.reads);
        const Png png = ReadPng(documents + "/clamp.png");
        ASSERT_TRUE(png.ok);
        EXPECT_EQ(png.width, 3 * c.scale);
        EXPECT_EQ(png.height, 2 * c.scale);
        if (c.scale != 1)
            continue;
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
    for (const Case& c : {Case{1, 0}, Case{2, 2}})
    {
        SCOPED_TRACE("supersize " + std::to_string(c.supersize));
        LogRecorder log;
        FakeScreenshotServices services(Rectf(0, 0, 4, 4));
        services.failReadsFrom = c.failReadsFrom;
        FakeCamera& camera =
            services.cameras.emplace(10, FakeCamera(Rectf(0, 0, 4, 4), false, 1.0f)).first->second;
        FakeTexture& texture = services.textures.emplace(20, FakeTexture(0.0f, true)).first->second;
        SetScreenshotServices(&services);

        QueueScreenshot("fail.png", c.supersize);
        UpdateCaptureScreenshot();
        WaitForScreenshotWriter();
        EXPECT_EQ(log.Count("Failed to capture screen shot"), 1);
        EXPECT_FALSE(IsScreenshotQueued());
        EXPECT_FALSE(std::filesystem::exists(documents + "/fail.png"));
        EXPECT_EQ(texture.bias, 0.0f);
        EXPECT_EQ(services.anisotropy[1], 16);
        EXPECT_TRUE(camera.automatic);

        const size_t reads = services.reads.size();
        UpdateCaptureScreenshot();
        EXPECT_EQ(services.reads.size(), reads) << "nothing left to capture";
        SetScreenshotServices(nullptr);
    }
}

TEST_F(CaptureScreenshotTest, LaterRequestInTheSameFrameReplacesTheEarlierOne)
{
    FakeScreenshotServices services(Rectf(0, 0, 2, 2));
    SetScreenshotServices(&services);
    QueueScreenshot("first.png", 4);
    QueueScreenshot("second.png", 0);
    UpdateCaptureScreenshot();
    WaitForScreenshotWriter();
    EXPECT_EQ(services.renders, 0) << "the second request's supersize counts";
    EXPECT_FALSE(std::filesystem::exists(documents + "/first.png"));
    EXPECT_TRUE(ReadPng(documents + "/second.png").ok);

    // The writer thread is reused: one capture after another both land.
    QueueScreenshot("third.png", 0);
    UpdateCaptureScreenshot();
    QueueScreenshot("fourth.png", 2);
    UpdateCaptureScreenshot();
    WaitForScreenshotWriter();
    EXPECT_TRUE(ReadPng(documents + "/third.png").ok);
    const Png fourth = ReadPng(documents + "/fourth.png");
    ASSERT_TRUE(fourth.ok);
    EXPECT_EQ(fourth.width, 4);
    SetScreenshotServices(nullptr);
}

TEST_F(CaptureScreenshotTest, UnwritablePathIsReportedByTheWriter)
{
    LogRecorder log;
    FakeScreenshotServices services(Rectf(0, 0, 2, 2));
    Capture(services, "no-such-folder/shot.png", 0);
    EXPECT_EQ(log.Count("Failed to store screen shot " + documents + "/no-such-folder/shot.png: No such file or "
                        "directory"),
              1)
        << "the path and the system's reason";
    EXPECT_EQ(log.Count("Failed to capture screen shot"), 0);
}

TEST_F(CaptureScreenshotTest, NamesLeavingTheDocumentsFolderAreRefused)
{
    for (const char* name : {"../x.png", "shots/../../x.png", "..", "a/.."})
    {
        SCOPED_TRACE(name);
        LogRecorder log;
        QueueScreenshot(name, 0);
        EXPECT_FALSE(IsScreenshotQueued());
        EXPECT_EQ(log.Count("Failed to capture screen shot"), 1);
    }
    // Dots that are part of a name are fine.
    FakeScreenshotServices services(Rectf(0, 0, 2, 2));
    Capture(services, "..shot..png", 0);
    EXPECT_TRUE(ReadPng(documents + "/..shot..png").ok);

    unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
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
        FakeScreenshotServices services(Rectf(0, 0, 0, 0));
        services.window = Rectf(0, 0, 1000000.0f, 1000000.0f);
        FakeCamera& camera =
            services.cameras.emplace(10, FakeCamera(Rectf(0, 0, 4, 4), false, 1.0f)).first->second;
        FakeTexture& texture = services.textures.emplace(20, FakeTexture(0.5f, true)).first->second;
        Capture(services, "huge.png", n);
        EXPECT_EQ(log.Count("Failed to capture screen shot"), 1);
        EXPECT_EQ(services.renders, 0);
        EXPECT_TRUE(services.reads.empty());
        EXPECT_TRUE(texture.pushed.empty());
        EXPECT_EQ(texture.bias, 0.5f);
        EXPECT_EQ(services.anisotropy[0], 1);
        EXPECT_TRUE(camera.automatic);
        EXPECT_FALSE(std::filesystem::exists(documents + "/huge.png"));
    }
}

TEST_F(CaptureScreenshotTest, NothingToCaptureWithoutRenderer)
{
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
    for (int k = 0; k < 24; ++k)
        image.GetImageData()[k] = uint8_t(k);
    image.Reshape(3, 2, kTexFormatRGB24, kImageBlitCopy);
    EXPECT_EQ(image.GetFormat(), kTexFormatRGB24);
    const std::vector<uint8_t> rgb(image.GetImageData(), image.GetImageData() + 18);
    EXPECT_EQ(rgb, (std::vector<uint8_t>{0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20, 21, 22}));

    EXPECT_FALSE(image.Allocate(0, 4, kTexFormatRGBA32));
    EXPECT_EQ(image.GetImageData(), nullptr);
    EXPECT_FALSE(image.Allocate(4, -1, kTexFormatRGBA32));
    EXPECT_FALSE(image.Allocate(0x40000000, 1, kTexFormatRGBA32)) << "row bytes beyond 32 bits";

    dynamic_array<uint8_t> png;
    EXPECT_FALSE(WritePNGToBuffer(image, png)) << "an empty image has no PNG";
    EXPECT_TRUE(png.empty());
}
} // namespace
