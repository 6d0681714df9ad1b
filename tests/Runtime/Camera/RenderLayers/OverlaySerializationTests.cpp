// The overlay components in data files written by the player-data builder
// from a description and read back: GUI text (version 3, 16-bit anchor and
// alignment), GUI texture (a float colour) and the line renderer (byte
// colours as one 32-bit "rgba").
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "tests/support/engine/PersistentFixture.h"
#include "tools/playerdata/TextDescription.h"

namespace
{
class OverlayFileTest : public PersistentTest
{
};

TEST_F(OverlayFileTest, OverlayComponentsRoundTripThroughTheBuilder)
{
    // Each m_Component pair is a class ID and a reference to an object of this file: 4 is the
    // transform, 132 the GUI text, 131 the GUI texture and 120 the line renderer. Those objects
    // point back through m_GameObject @1.
    const std::string description = R"(
file overlay.assets
object 1 GameObject
  m_Component [ {first 4 second @2} {first 132 second @3} {first 131 second @4} {first 120 second @5} ]
  m_Name "Overlay"
  m_IsActive true
object 2 Transform
  m_GameObject @1
object 3 GUIText
  m_GameObject @1
  m_Text "Hi"
  m_Anchor 4
  m_Alignment 1
  m_PixelOffset {x 2 y 3}
  m_LineSpacing 1.5
  m_TabSize 2
  m_PixelCorrect false
object 4 GUITexture
  m_GameObject @1
  m_Color {r 0.25 g 0.5 b 0.75 a 1}
  m_PixelInset {x 1 y 2 width 3 height 4}
  m_LeftBorder 5
  m_BottomBorder 6
object 5 LineRenderer
  m_GameObject @1
  m_Positions [ {x 1 y 2 z 3} {x 4 y 5 z 6} {x 7 y 8 z 9} ]
  m_Parameters { startWidth 2 endWidth 0.5 m_StartColor {rgba 4278190335} m_EndColor {rgba 16711935} }
  m_UseWorldSpace false
)";
    std::string error;
    ASSERT_TRUE(BuildPlayerDataFromText(description, PathOf("description.txt"), folder, error)) << error;
    // Restarting the manager before the loads makes them read the file just built.
    RestartManager();

    // The number passed to Load is the object number in the description.
    GUIText* text = Load<GUIText>("overlay.assets", 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Hi");
    EXPECT_EQ(text->GetAnchor(), 4);
    EXPECT_EQ(text->GetAlignment(), 1);
    EXPECT_EQ(text->GetPixelOffset().x, 2.0f);
    EXPECT_EQ(text->GetPixelOffset().y, 3.0f);
    EXPECT_EQ(text->GetLineSpacing(), 1.5f);
    EXPECT_EQ(text->GetTabSize(), 2.0f);
    EXPECT_FALSE(text->GetPixelCorrect());

    GUITexture* texture = Load<GUITexture>("overlay.assets", 4);
    ASSERT_NE(texture, nullptr);
    // Quarters are exact in binary floating point, so the colour can be compared without a
    // tolerance.
    EXPECT_EQ(texture->GetColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(texture->GetPixelInset(), Rectf(1, 2, 3, 4));

    LineRenderer* line = Load<LineRenderer>("overlay.assets", 5);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetPositions().size(), 3u);
    EXPECT_EQ(line->GetPositions()[2], Vector3f(7, 8, 9));
    EXPECT_EQ(line->GetParameters().startWidth, 2.0f);
    EXPECT_EQ(line->GetParameters().endWidth, 0.5f);
    // 4278190335 is 0xFF0000FF: from the lowest byte up r 255, g 0, b 0, a 255. 16711935 is
    // 0x00FF00FF, that is r 255, g 0, b 255, a 0, which would come out as (0, 255, 0, 255) if the
    // bytes were read from the other end.
    EXPECT_EQ(line->GetParameters().startColor, ColorRGBA(255, 0, 0, 255)) << "r in the lowest byte";
    EXPECT_EQ(line->GetParameters().endColor, ColorRGBA(255, 0, 255, 0));
    EXPECT_FALSE(line->GetUseWorldSpace());
}
} // namespace
