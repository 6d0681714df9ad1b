// The player's steps for text reach the layout cache and the glyph cache's
// frame counter.
#include "Classes/EnginePlayerHost.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "tests/Runtime/GUI/TextTestFixture.h"

namespace
{
// Registers a time manager of its own, so that the frame count moves only when a test calls
// Update.
class TextHooksTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        host = new EnginePlayerHost();
        time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerByIndex(kTimeManager, time);
        time->ResetTime();
    }
    void TearDown() override
    {
        // Clears the slot so that no later test finds this test's time manager there.
        SetManagerByIndex(kTimeManager, nullptr);
        delete host;
        TextTest::TearDown();
    }
    TextMeshGenerator2& Layout(Font* font, const std::vector<UInt16>& text)
    {
        // The string only views the vector's codes, so text must live until Get returns.
        return TextMeshGenerator2::Get(UTF16String(text.data(), int(text.size())), font, 0, 0, 16, 0, 0);
    }

    EnginePlayerHost* host = nullptr;
    TimeManager* time = nullptr;
};

// Both generators are laid out at frame 0. The unused one outlives the collections at frames 1 to
// 5 and goes at frame 6.
TEST_F(TextHooksTest, UnusedGeneratorsGoAtTheSixthFrame)
{
    Font* font = NewLayoutFont();
    const std::vector<UInt16> unused = Codes("ab"), drawn = Codes("cd");
    Layout(font, unused);
    TextMeshGenerator2& kept = Layout(font, drawn);
    for (int frame = 1; frame <= 5; ++frame)
    {
        time->Update();
        // Rendering renews the last use, so at frame 6 this generator is one frame old and the
        // other six.
        kept.Render(VertexChannelBindings());
        TextMeshGenerator2::GarbageCollect();
        EXPECT_EQ(TextMeshGenerator2::GetCache().size(), 2u) << "frame " << time->GetFrameCount();
    }
    time->Update();
    ASSERT_EQ(time->GetFrameCount(), 6);
    TextMeshGenerator2::GarbageCollect();
    ASSERT_EQ(TextMeshGenerator2::GetCache().size(), 1u);
    EXPECT_EQ(TextMeshGenerator2::GetCache()[0], &kept) << "the drawn one stays";

    // Flush ignores age: the generator kept a moment ago goes as well.
    TextMeshGenerator2::Flush();
    EXPECT_TRUE(TextMeshGenerator2::GetCache().empty());
}

TEST_F(TextHooksTest, FontFrameAdvancesOncePerCall)
{
    // The counter is global and other tests set it, so only the difference is checked.
    const UInt32 before = GetRenderedFrameCounter();
    AdvanceRenderedFrameCounter();
    AdvanceRenderedFrameCounter();
    EXPECT_EQ(GetRenderedFrameCounter(), before + 2);
}
} // namespace
