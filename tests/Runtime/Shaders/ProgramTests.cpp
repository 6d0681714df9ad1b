// Shader keywords and the variant choice of pass programs, with fake GPU
// programs from the recording device.
#include "tests/Runtime/Shaders/ShaderTestSupport.h"

#include "External/shaderlab/Library/program.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <string>

using ShaderLab::Program;
using ShaderLab::SubProgram;

namespace
{
// Checks that the keyword registry turns names into bit numbers, and that a program picks among
// its variants by comparing their keyword masks with the active set. A name goes through
// ShaderKeywords::Create to a bit, and the bits together form a mask that is either attached to a
// variant in AddVariant or made active with SetMask; ChooseVariant then brings the two together.
// The active set is shared by all programs, so the fixture empties it after each test.
class ProgramTest : public ShaderValuesTest
{
protected:
    void TearDown() override
    {
        GetActiveShaderKeywords().Reset();
        ShaderValuesTest::TearDown();
    }
    // Creating a name registers it if it is new, so building a mask can use up a bit. The shift is
    // done in 64 bits and is valid only while Create returns less than 64.
    static uint64_t Mask(std::initializer_list<const char*> names)
    {
        uint64_t mask = 0;
        for (const char* name : names)
            mask |= uint64_t(1) << ShaderKeywords::Create(name);
        return mask;
    }
    static void Activate(std::initializer_list<const char*> names) { GetActiveShaderKeywords().SetMask(Mask(names)); }
    // The caller owns the record until AddVariant hands it to a program, which then destroys it,
    // either on refusal or with its own release.
    static SubProgram* Variant(const char* text = "fake") { return new SubProgram(text, nullptr); }
};
} // namespace

TEST(ShaderKeywords, BuiltinsFirstThenNewNamesUpToSixtyFour)
{
    // Earlier tests may have created names of their own; without this the first new name need not
    // get 19.
    ShaderKeywords::Cleanup();
    EXPECT_EQ(ShaderKeywords::Create("SPOT"), 0);
    EXPECT_EQ(ShaderKeywords::Create("SHADOWS_SCREEN"), 7);
    EXPECT_EQ(ShaderKeywords::Create("HDR_LIGHT_PREPASS_ON"), 18);
    EXPECT_EQ(ShaderKeywords::Create("MY_FIRST_KEYWORD"), 19);
    EXPECT_EQ(ShaderKeywords::Create("spot"), 20) << "names differ by case";
    EXPECT_EQ(ShaderKeywords::Create("MY_FIRST_KEYWORD"), 19);
    // These 43 names take bits 21 to 63, the last that fit in a 64-bit mask, so the next new name
    // gets 64.
    for (int i = 21; i < 64; ++i)
        EXPECT_EQ(ShaderKeywords::Create(("FILL_" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(ShaderKeywords::Create("THE_65TH"), 64);
    EXPECT_EQ(ShaderKeywords::Create("THE_65TH"), 64) << "not remembered";

    ShaderKeywords::Cleanup();
    EXPECT_EQ(ShaderKeywords::Create("MY_FIRST_KEYWORD"), 19) << "the registry starts again with the built-ins";

    ShaderKeywordSet set;
    set.Enable(64);
    set.Enable(-1);
    EXPECT_EQ(set.GetMask(), 0u) << "64 is no bit of a set";
}

TEST_F(ProgramTest, VariantChoiceScoresMatchesAgainstMissingKeywords)
{
    const struct
    {
        const char* what;
        std::vector<std::vector<const char*>> variants;
        std::vector<const char*> active;
        // Index into variants, in the order they are added.
        int expected;
    } cases[] = {
        {"the needed keyword beats the missing one", {{"SHADOWS_OFF"}, {"SHADOWS_SCREEN"}}, {"SHADOWS_SCREEN", "DIRECTIONAL"}, 1},
        {"nothing needed beats a keyword that is off", {{"KEYWORD_A"}, {}}, {}, 1},
        {"equal scores keep the first", {{"POINT"}, {"SPOT"}}, {"POINT", "SPOT"}, 0},
        {"most matches win", {{"POINT"}, {"POINT", "SHADOWS_OFF"}}, {"POINT", "SHADOWS_OFF"}, 1},
    };
    for (const auto& c : cases)
    {
        Program* program = new Program(int(c.variants.size()));
        std::vector<SubProgram*> added;
        for (const auto& keywords : c.variants)
        {
            added.push_back(Variant());
            uint64_t mask = 0;
            for (const char* keyword : keywords)
                mask |= uint64_t(1) << ShaderKeywords::Create(keyword);
            program->AddVariant(added.back(), mask);
        }
        uint64_t active = 0;
        for (const char* keyword : c.active)
            active |= uint64_t(1) << ShaderKeywords::Create(keyword);
        // SetMask replaces the whole set, so nothing is left over from the previous case.
        GetActiveShaderKeywords().SetMask(active);
        EXPECT_TRUE(program->IsUsable()) << c.what;
        EXPECT_EQ(program->ChooseVariant(), added[c.expected]) << c.what;
        program->Release();
    }
}

TEST_F(ProgramTest, RefusedVariantsMakeTheProgramUnusable)
{
    Program* program = new Program(3);
    // A null variant does not count as offered: the program stays unusable and has nothing to
    // choose.
    program->AddVariant(nullptr, 0);
    EXPECT_FALSE(program->IsUsable()) << "nothing offered yet";
    EXPECT_EQ(program->ChooseVariant(), nullptr);
    program->AddVariant(Variant("fake"), 0);
    EXPECT_TRUE(program->IsUsable());
    // Both of these are refused, so the count stays at 1 and the program turns unusable although
    // it still holds a good variant.
    program->AddVariant(Variant("unsupported"), Mask({"POINT"}));
    program->AddVariant(Variant(""), Mask({"SPOT"}));
    EXPECT_FALSE(program->IsUsable());
    EXPECT_EQ(program->GetVariantCount(), 1);
    EXPECT_EQ(device.CountCalls("DestroySubProgram("), 2) << "refused records are destroyed at once";
    program->Release();
    EXPECT_EQ(device.CountCalls("DestroySubProgram("), 3) << "the kept one with the program";
}

TEST_F(ProgramTest, AnUnchangedKeywordSetReusesTheLastChoice)
{
    Program* program = new Program(2);
    SubProgram* plain = Variant();
    SubProgram* point = Variant();
    program->AddVariant(plain, 0);
    Activate({"POINT"});
    EXPECT_EQ(program->ChooseVariant(), plain);
    // A better variant arriving later is not seen while the set is the same.
    program->AddVariant(point, Mask({"POINT"}));
    EXPECT_EQ(program->ChooseVariant(), plain);
    // Adding SPOT changes the mask and forces a new search. The variant for POINT now has one
    // match against none for the plain one.
    Activate({"POINT", "SPOT"});
    EXPECT_EQ(program->ChooseVariant(), point);
    program->Release();
}

TEST_F(ProgramTest, ChannelMaskAndShadowVariants)
{
    Program* program = new Program(2);
    SubProgram* first = Variant();
    first->GetChannels().Bind(1, 0);
    SubProgram* second = Variant();
    second->GetChannels().Bind(4, 3);
    program->AddVariant(first, Mask({"SHADOWS_OFF"}));
    program->AddVariant(second, Mask({"SHADOWS_CUBE"}));
    // The answer is false until GetChannelMask has run, so the order of these three checks
    // matters. The mask joins the channels of both variants: bits 0 and 3, the second arguments of
    // Bind, give 0x1 | 0x8 = 0x9.
    EXPECT_FALSE(program->HasShadowVariants());
    EXPECT_EQ(program->GetChannelMask(), 0x9);
    EXPECT_TRUE(program->HasShadowVariants());
    program->Release();

    SubProgram* fog = Variant();
    EXPECT_EQ(fog->GetParameterSetCount(), 1);
    // With a single set, every fog index asked for here leads to the same parameters; with fog
    // sets on, indices 1 and 2 have their own.
    EXPECT_EQ(&fog->GetParameters(0), &fog->GetParameters(3));
    fog->SetFogParameterSets(true);
    EXPECT_EQ(fog->GetParameterSetCount(), 4);
    EXPECT_NE(&fog->GetParameters(1), &fog->GetParameters(2));
    fog->SetFogParameterSets(false);
    EXPECT_EQ(&fog->GetParameters(0), &fog->GetParameters(2));
    // This record was never given to a program, so the test deletes it itself.
    delete fog;
}
