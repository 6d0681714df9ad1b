/*
 * Turns a PNG into rows of brightness and scores how closely a rendered line of text matches some
 * place in them. LoadScreenshot registers the engine classes it needs by itself, so a caller can
 * start with it. MatchScreenshotText then needs only the resulting picture and keeps no state
 * between calls.
 */
#include "tests/support/screenshots/ScreenshotText.h"

#include "PlatformDependent/zEroziVidode/Views/ViewText.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

void RegisterScreenshotClasses()
{
    static bool registered = false;
    if (registered)
        return;
    Object::RecordMainThread();
    RegisterMaximumClassID(221);
    // The callbacks are handed over before InitializeAllClasses, so that the texture classes and
    // their base are known when it runs.
    RegisterClassCallbacks(NamedObject::kClassID, NamedObject::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Texture::kClassID, Texture::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Texture2D::kClassID, Texture2D::RegisterClass, nullptr, nullptr);
    Object::InitializeAllClasses();
    registered = true;
}

ScreenshotPicture LoadScreenshot(const std::filesystem::path& png)
{
    RegisterScreenshotClasses();
    ScreenshotPicture picture;
    std::ifstream in(png, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    Texture2D* texture = CreateTexture2DObject(kInstantiateOrCreateFromCode, kMemTexture);
    bool decoded = false;
    LoadImageIntoTexture(*texture, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false, false,
                         &decoded);
    // Without a decoded image the picture keeps width and height 0 and an empty luminance vector.
    if (decoded)
    {
        picture.width = texture->GetDataWidth();
        picture.height = texture->GetDataHeight();
        const int bpp = GetBytesFromTextureFormat(texture->GetTextureFormat());
        // ARGB32 keeps alpha in byte 0, so red, green and blue are bytes 1 to 3; otherwise they
        // are read from bytes 0 to 2.
        const int o = texture->GetTextureFormat() == kTexFormatARGB32 ? 1 : 0;
        picture.luminance.resize(size_t(picture.width) * size_t(picture.height));
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
            {
                // The texture's rows run from the bottom up, so they are flipped here: in a
                // picture 4 high, y = 0 reads stored row 3.
                const uint8_t* p = texture->GetRawImageData() +
                                   (size_t(picture.height - 1 - y) * size_t(picture.width) + size_t(x)) * size_t(bpp);
                picture.luminance[size_t(y) * size_t(picture.width) + size_t(x)] =
                    0.299f * p[o] + 0.587f * p[o + 1] + 0.114f * p[o + 2];
            }
    }
    Object::DestroyObject(texture);
    return picture;
}

float MatchScreenshotText(const ScreenshotPicture& picture, const std::string& text, bool bold, int pixelSize,
                          int left, int top, int right, int bottom)
{
    const ViewTextBitmap line = RenderViewTextLine(text, bold, pixelSize);
    float best = -1.0f;
    const size_t count = line.coverage.size();
    // Nothing to draw scores -1, and the means below never divide by zero.
    if (count == 0)
        return best;
    double meanC = 0;
    for (uint8_t c : line.coverage)
        meanC += c;
    meanC /= double(count);
    for (int oy = top; oy <= bottom; ++oy)
        for (int ox = left; ox <= right; ++ox)
        {
            // The whole line must lie inside the picture, so a window may reach past the edges at
            // no risk of reading outside the luminance.
            if (ox < 0 || oy < 0 || ox + line.width > picture.width || oy + line.height > picture.height)
                continue;
            double meanD = 0;
            for (int y = 0; y < line.height; ++y)
                for (int x = 0; x < line.width; ++x)
                    meanD += 255.0 - picture.At(ox + x, oy + y);
            meanD /= double(count);
            double cross = 0, varC = 0, varD = 0;
            for (int y = 0; y < line.height; ++y)
                for (int x = 0; x < line.width; ++x)
                {
                    const double c = line.coverage[size_t(y) * size_t(line.width) + size_t(x)] - meanC;
                    const double d = 255.0 - picture.At(ox + x, oy + y) - meanD;
                    cross += c * d;
                    varC += c * c;
                    varD += d * d;
                }
            // A patch of one flat colour has varD 0 and no defined correlation, so it is passed
            // over.
            if (varC > 0 && varD > 0)
                best = std::max(best, float(cross / std::sqrt(varC * varD)));
        }
    return best;
}
