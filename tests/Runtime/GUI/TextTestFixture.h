// Fixture of the text tests: registered classes (TextMesh too), a recording
// graphics device, captured log, and small fonts made in code.
#pragma once

#include "tests/support/gfx/RecordingGfxDevice.h"
#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/DynamicFontNull.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tests/support/engine/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One glyph of a test font: code, advance and quad (x, y, width, height).
struct TestGlyph
{
    UInt16 code;
    float advance;
    Rectf vert;
};

class TextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::CleanupAllClasses();
        RegisterAllClasses();
        TextMesh::RegisterClass();
        Object::InitializeAllClasses();
        InitializeEngineMessages();
        Object::CallInitializeClassCallbacks();
        BuildEngineMessageTables();
        SetGfxDevice(&device);
        SetRenderedFrameCounter(0);
        log = new LogCapture();
    }
    void TearDown() override
    {
        TextMeshGenerator2::Flush();
        SetDynamicFontBackEnd(nullptr);
        // Text meshes destroy the meshes they own: they go first.
        std::vector<Object*> objects;
        Object::FindAllDerivedObjectPointers(TextMesh::kClassID, objects);
        for (Object* object : objects)
            DeleteObjectWithLabel(object);
        objects.clear();
        Object::FindAllDerivedObjectPointers(0, objects);
        for (Object* object : objects)
            DeleteObjectWithLabel(object);
        SetGfxDevice(nullptr);
        Object::CleanupAllClasses();
        delete log;
    }

    static Font* NewFont()
    {
        Font* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemFont, kCreateObjectDefault));
        font->Reset();
        return font;
    }

    // A bitmap font with the glyphs given, at line spacing lineSpacing; each
    // glyph's uv is (code / 256, 0.5, 1 / 256, 0.25). Loaded without
    // refreshing text meshes.
    static Font* NewBitmapFont(const std::vector<TestGlyph>& glyphs, float lineSpacing = 12.0f, int offset = 0)
    {
        Font* font = NewFont();
        font->SetGrid(false, 0, 0);
        font->SetAsciiStartOffset(offset);
        font->SetLineSpacing(lineSpacing);
        for (const TestGlyph& glyph : glyphs)
        {
            CharacterInfo info;
            info.index = unsigned(glyph.code) - unsigned(offset);
            info.width = glyph.advance;
            info.vert = glyph.vert;
            info.uv = Rectf(float(glyph.code) / 256.0f, 0.5f, 1.0f / 256.0f, 0.25f);
            font->GetCharacterRects().push_back(info);
        }
        font->AfterLoad(1);
        return font;
    }

    // a 8, b 8, c 7, d 20, e 10, f 6 wide, space 4; quads start at the pen.
    static Font* NewLayoutFont(float lineSpacing = 12.0f)
    {
        return NewBitmapFont({{'a', 8, Rectf(0, 9, 8, -10)},
                              {'b', 8, Rectf(0, 9, 8, -10)},
                              {'c', 7, Rectf(0, 9, 7, -10)},
                              {'d', 20, Rectf(0, 9, 20, -10)},
                              {'e', 10, Rectf(0, 9, 10, -10)},
                              {'f', 6, Rectf(0, 9, 6, -10)},
                              {' ', 4, Rectf()}},
                             lineSpacing);
    }

    static std::vector<UInt16> Codes(const std::string& text)
    {
        return std::vector<UInt16>(text.begin(), text.end());
    }

    // Whether every quad of a generated mesh has all four corners in one
    // point (a glyph without a record covers no pixels).
    static bool AllQuadsEmpty(const Mesh& mesh)
    {
        StrideIterator<Vector3f> v = mesh.GetVertexData().MakeVertexIterator();
        for (uint32_t i = 0; i + 3 < mesh.GetVertexCount(); i += 4)
            for (uint32_t k = 1; k < 4; ++k)
                if (!(v[i + k] == v[i]))
                    return false;
        return true;
    }

    RecordingGfxDevice device;
    LogCapture* log = nullptr;
};
