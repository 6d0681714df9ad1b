// Shader assets, the shader name map and materials over the recording
// device: parsing on load, the shared error runtime, name lookups with the
// legacy names and hidden shaders, and the material's two views of its
// property values.
#include "tests/Runtime/Shaders/ShaderTestSupport.h"

#include "External/shaderlab/Library/ParseTree.h"
#include "External/shaderlab/Library/intshader.h"
#include "External/shaderlab/Library/properties.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ProceduralMaterial.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using Duzad::Material;

namespace
{
// Runs from every SetUp but does its work once per process: the static flag outlives the fixture
// object that gtest creates afresh for each test. A class that a test creates through
// Object::Produce has to be registered here before InitializeAllClasses runs.
void RegisterShaderClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Object::RecordMainThread();
    RegisterMaximumClassID(221);
    RegisterClassCallbacks(NamedObject::kClassID, NamedObject::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(GlobalGameManager::kClassID, GlobalGameManager::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Texture::kClassID, Texture::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Texture2D::kClassID, Texture2D::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Shader::kClassID, Shader::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(Material::kClassID, Material::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(ScriptMapper::kClassID, ScriptMapper::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(ProceduralMaterial::kClassID, ProceduralMaterial::RegisterClass, nullptr, nullptr);
    Object::InitializeAllClasses();
}

const char kColored[] = R"SL(Shader "Test/Colored" {
Properties { _Color ("Color", Color) = (1, 0, 0, 1) _Shine ("Shine", Float) = 0.5 _MainTex ("Base", 2D) = "white" {} }
SubShader { Pass { Cull Off SetTexture [_MainTex] { constantColor [_Color] combine texture * constant } } }
})SL";

// Shares no property with kColored, so switching a material between the two shows what happens to
// values that only one shader declares. The Transparent tag puts it in queue 3000.
const char kOther[] = R"SL(Shader "Test/Other" {
Properties { _Glow ("Glow", Float) = 2 }
SubShader { Tags { "Queue" = "Transparent" } Pass { } }
})SL";

// Each test gets its own name map and its own captured console. The helpers return raw pointers
// that the tests do not free: TearDown finds the materials and shaders by class and destroys them,
// while an object of another class is for the test itself to destroy.
class ShaderAssetTest : public ShaderValuesTest
{
protected:
    void SetUp() override
    {
        RegisterShaderClasses();
        ShaderValuesTest::SetUp();
        SetActiveColorSpace(kGammaColorSpace);
        // An unnamed temporary file that the C library removes when it is closed, so captured text
        // does not leak from one test into the next.
        m_Console = std::tmpfile();
        SetConsoleStream(m_Console);
        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Installed as the manager too, so code that asks for the name map by its index sees the
        // same entries the tests add through m_Mapper.
        SetManagerByIndex(kScriptMapper, m_Mapper);
    }
    void TearDown() override
    {
        // Materials refer to shaders, so they go first. The search takes derived classes as well,
        // which covers the ProceduralMaterial objects.
        for (int classID : {int(Material::kClassID), int(Shader::kClassID)})
        {
            std::vector<Object*> objects;
            Object::FindAllDerivedObjectPointers(classID, objects);
            for (Object* object : objects)
                Object::DestroyObject(object);
        }
        // The slot is emptied before the map is destroyed, so the manager table does not keep a
        // pointer to a dead object.
        SetManagerByIndex(kScriptMapper, nullptr);
        Object::DestroyObject(m_Mapper);
        // Broken shaders share this one runtime instead of owning one, so it may go only after the
        // loop above has destroyed the shaders.
        Shader::DeleteErrorRuntime();
        // The stream is detached before the file is closed; otherwise later console output would
        // go to a closed FILE.
        SetConsoleStream(nullptr);
        std::fclose(m_Console);
        // The linear-space test leaves its setting behind, and this keeps it from reaching tests
        // that run later.
        SetActiveColorSpace(kGammaColorSpace);
        ShaderValuesTest::TearDown();
    }

    // Parses the text at once, so the result can be checked right after the call. The name comes
    // from the source and is known only after SetScript, which is why AddShader follows it. With
    // registerName false the shader is live but the name map does not know it.
    Shader* MakeShader(const std::string& text, bool registerName = true)
    {
        Shader* shader =
            static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->SetScript(text);
        if (registerName)
            m_Mapper->AddShader(shader, shader->GetName());
        return shader;
    }
    // Takes the material through Reset and AfterLoad by hand, as no loader does it here, and only
    // then assigns the shader. With null it stays without one, which suits a target for
    // ReadObjectFromBytes.
    Material* MakeMaterial(Shader* shader)
    {
        Material* material =
            static_cast<Material*>(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->Reset();
        material->AfterLoad(kInstantiateOrCreateFromCode);
        if (shader != nullptr)
            material->SetShader(shader);
        return material;
    }
    std::string Console()
    {
        // The C library requires a flush or a repositioning between writing and reading the same
        // stream. Rewinding also means each call returns everything since SetUp, not just what is
        // new.
        std::fflush(m_Console);
        std::rewind(m_Console);
        std::string out;
        char buffer[512];
        size_t n;
        // Reads until end of file, after which the C library allows writing to the stream again
        // without another seek.
        while ((n = std::fread(buffer, 1, sizeof(buffer), m_Console)) > 0)
            out.append(buffer, n);
        return out;
    }
    bool Logged(const std::string& message) const
    {
        // Matches any part of a message, so callers can pass just the telling words.
        for (const std::string& m : LoggedMessages())
            if (m.find(message) != std::string::npos)
                return true;
        return false;
    }

    ScriptMapper* m_Mapper = nullptr;
    FILE* m_Console = nullptr;
};

TEST_F(ShaderAssetTest, AShaderTakesItsNameFromItsSourceAndFindsItsShadowPasses)
{
    // The last pass writes its tag name in capitals and its value in small letters, so it is found
    // only if both are compared without regard to case.
    Shader* shader = MakeShader(R"SL(Shader "Shadowed" {
SubShader { Pass { } Pass { Tags { "LightMode" = "ShadowCaster" } } Pass { Tags { "LIGHTMODE" = "shadowcollector" } } }
})SL");
    EXPECT_TRUE(shader->IsUsable());
    EXPECT_STREQ(shader->GetName(), "Shadowed");
    EXPECT_EQ(shader->GetScriptClassName(), "Shadowed");
    ShaderLab::SubShader& sub = *shader->GetShaderLabShader()->GetSubShaders()[0];
    EXPECT_EQ(shader->GetShadowCasterPass(), sub.GetPass(1));
    EXPECT_EQ(shader->GetShadowCollectorPass(), sub.GetPass(2));
}

TEST_F(ShaderAssetTest, ABrokenShaderIsUnsupportedAndItsMaterialDrawsMagenta)
{
    // "Sideways" is no cull mode, so the parse fails, yet the name given before the error is still
    // known and appears in the console line.
    Shader* broken = MakeShader("Shader \"Broken\" { SubShader { Pass { Cull Sideways } } }");
    EXPECT_FALSE(broken->IsUsable());
    // A broken shader hands out the shared error runtime rather than null, so a material on it
    // still has a pass to draw. IsUsable is what tells the two apart.
    EXPECT_EQ(broken->GetShaderLabShader(), Shader::GetErrorRuntime());
    EXPECT_NE(Console().find("Unsupported: Broken\n"), std::string::npos);

    Material* material = MakeMaterial(broken);
    EXPECT_EQ(material->GetRenderQueue(), 2000);
    EXPECT_EQ(material->GetPassCount(), 1);
    // Drops the calls recorded during setup, so the count below covers SetPass alone.
    device.ClearCalls();
    material->SetPass(0, 0);
    EXPECT_EQ(device.CountCalls("SetTextureCombiners("), 1) << "the magenta pass is a fixed-function pass";
}

TEST_F(ShaderAssetTest, TheDefaultShaderIsOneHiddenObject)
{
    Shader* first = Shader::GetDefault();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Shader::GetDefault(), first);
    EXPECT_EQ(first->GetHideFlags(), 13);
    // The default shader exists and can be assigned, but does not count as usable.
    EXPECT_FALSE(first->IsUsable());
    Material* material = Material::GetDefault();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetHideFlags(), 13);
    EXPECT_EQ(material->GetShader(), first);
    EXPECT_EQ(Material::GetDefault(), material);
}

TEST_F(ShaderAssetTest, NameMapPrefersVisibleShadersAndTranslatesOldNamesExactly)
{
    Shader* transparent = MakeShader("Shader \"Transparent/Diffuse\" { SubShader { Pass { } } }");
    EXPECT_EQ(m_Mapper->FindShader("Alpha/Diffuse"), transparent);
    EXPECT_EQ(m_Mapper->FindShader("Transparent/Diffuse"), transparent);

    // This shader is live but was not added to the map, and both lookups come back null:
    // FindShader answers from the map, not from the objects in memory.
    MakeShader("Shader \"VertexLit\" { SubShader { Pass { } } }", false);
    EXPECT_EQ(m_Mapper->FindShader("VertexLit"), nullptr) << "only \" VertexLit\" is an old name";
    EXPECT_EQ(m_Mapper->FindShader(" VertexLit"), nullptr);

    // Runs both orders of adding, so the visible shader has to win by its flags and not by being
    // first or last.
    for (bool hiddenFirst : {true, false})
    {
        Shader* a = MakeShader("Shader \"Twice\" { SubShader { Pass { } } }", false);
        Shader* b = MakeShader("Shader \"Twice\" { SubShader { Pass { } } }", false);
        Shader* hidden = hiddenFirst ? a : b;
        Shader* visible = hiddenFirst ? b : a;
        hidden->SetHideFlags(13);
        m_Mapper->AddShader(a, "Twice");
        m_Mapper->AddShader(b, "Twice");
        EXPECT_EQ(m_Mapper->FindShader("Twice"), visible) << "hidden first: " << hiddenFirst;
        EXPECT_TRUE(m_Mapper->RemoveShader(*a));
        // The result tells whether the shader was in the map, so a second removal gives false.
        // With both gone the name finds nothing, and the next round starts clean.
        EXPECT_FALSE(m_Mapper->RemoveShader(*a));
        EXPECT_TRUE(m_Mapper->RemoveShader(*b));
        EXPECT_EQ(m_Mapper->FindShader("Twice"), nullptr);
    }
}

TEST_F(ShaderAssetTest, TheNameIndexIsRebuiltAfterARead)
{
    Shader* shader = MakeShader("Shader \"Mapped\" { SubShader { Pass { } } }");
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(*m_Mapper, bytes, 0);
    // A second map that is not installed as the manager, so what it finds can come only from the
    // bytes it read.
    ScriptMapper* copy = static_cast<ScriptMapper*>(
        Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_EQ(copy->FindShader("Mapped"), shader);
    ASSERT_EQ(copy->GetShaders().GetObjectToName().size(), 1u);
    EXPECT_EQ(copy->GetShaders().GetObjectToName().begin()->second, "Mapped");
    // TearDown destroys only materials, shaders and m_Mapper, so this copy has to be destroyed
    // here.
    Object::DestroyObject(copy);
}

TEST_F(ShaderAssetTest, AFallbackToAnUnloadedShaderParsesItAgainAndKeepsTheParsedName)
{
    Shader* base = MakeShader("Shader \"Base\" { SubShader { Pass { } } }");
    // Unloading drops the parsed runtime but keeps the source, which is what lets the shader be
    // parsed again on demand.
    Shader::UnloadAll();
    EXPECT_TRUE(base->NeedsParsing());
    EXPECT_EQ(base->GetShaderLabShader(), nullptr);

    // Resolving the fallback by name parses "Base" again in the middle of parsing "Derived". The
    // result has two sub-shaders, one of its own and one from the fallback.
    Shader* derived = MakeShader("Shader \"Derived\" { SubShader { Pass { } } Fallback \"Base\" }");
    EXPECT_FALSE(base->NeedsParsing());
    ASSERT_NE(base->GetShaderLabShader(), nullptr);
    EXPECT_EQ(derived->GetShaderLabShader()->GetSubShaders().size(), 2u);
    EXPECT_EQ(derived->GetShaderLabShader()->GetUsedShaders(), std::vector<int>({base->GetInstanceID()}));
    EXPECT_STREQ(derived->GetName(), "Derived");
    // The nested parse of "Base" must not leave its own name behind as the last one parsed.
    EXPECT_EQ(ShaderLab::GetLastParsedShaderName(), "Derived");

    MakeShader("Shader \"Lost\" { SubShader { Pass { } } Fallback \"Nowhere\" }");
    EXPECT_NE(Console().find("Shader 'Lost': fallback shader 'Nowhere' not found\n"), std::string::npos);

    Shader::ReloadAll();
    EXPECT_TRUE(base->IsUsable());
    EXPECT_TRUE(derived->IsUsable());
}

TEST_F(ShaderAssetTest, MaterialValueRules)
{
    Shader* colored = MakeShader(kColored);
    Shader* other = MakeShader(kOther);
    ASSERT_TRUE(colored->IsUsable());
    const FastPropertyName color("_Color"), shine("_Shine"), unsaved("_Unsaved"), glow("_Glow"),
        mainTex("_MainTex");

    Material* material = MakeMaterial(colored);
    // Assigning the shader copies its property defaults into the saved properties. An unknown
    // colour reads as all zeros instead of failing.
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(shine), 0.5f);
    EXPECT_EQ(material->GetColor(color), ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(material->GetColor(FastPropertyName("_Nothing")), ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(material->GetSavedProperties().m_Colors.count(FastPropertyName("_MainTex_ST")), 0u)
        << "texture companions are not saved";

    // A name the saved properties lack draws but is not written.
    material->SetFloat(unsaved, 3.0f);
    material->SetFloat(shine, 0.25f);
    ASSERT_NE(material->GetProperties().GetFloat(unsaved), nullptr);
    EXPECT_EQ(*material->GetProperties().GetFloat(unsaved), 3.0f);
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(*material, bytes, 0);
    // Made without a shader, so the reference and the values checked below must come from the
    // bytes.
    Material* read = MakeMaterial(nullptr);
    ReadObjectFromBytes(*read, bytes, 0);
    read->AfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(read->GetShaderPPtr().GetInstanceID(), colored->GetInstanceID());
    EXPECT_EQ(read->GetSavedProperties().m_Floats.at(shine), 0.25f);
    EXPECT_EQ(read->GetSavedProperties().m_Floats.count(unsaved), 0u);
    EXPECT_EQ(read->GetProperties().GetFloat(unsaved), nullptr);

    // Component setters take 0-3 only.
    for (int component : {4, -1})
    {
        // Cleared each round so that exactly one message can be counted for the colour setter. The
        // texture setter runs after the count, so its messages do not matter. The indices 4 and -1
        // lie just outside either end of the range.
        LoggedMessages().clear();
        material->SetColorComponent(color, component, 0.75f);
        EXPECT_EQ(material->GetColor(color), ColorRGBAf(1, 0, 0, 1)) << component;
        EXPECT_EQ(LoggedMessages().size(), 1u) << component;
        material->SetTexturePlacementComponent(mainTex, component, 5.0f);
        EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.at(mainTex).m_Scale.x, 1.0f);
    }
    material->SetColorComponent(color, 1, 0.5f);
    EXPECT_EQ(material->GetColor(color), ColorRGBAf(1, 0.5f, 0, 1));

    // A -> B -> A keeps what only A declares.
    material->SetShader(other);
    EXPECT_EQ(material->GetRenderQueue(), 3000);
    // The sheet is rebuilt for the new shader and loses _Shine, while the saved properties keep
    // it. That is why switching back gives 0.25, the value set earlier, and not the default 0.5.
    EXPECT_EQ(material->GetProperties().GetFloat(shine), nullptr);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(glow), 2.0f);
    material->SetShader(colored);
    EXPECT_EQ(*material->GetProperties().GetFloat(shine), 0.25f);
    EXPECT_EQ(material->GetColor(color), ColorRGBAf(1, 0.5f, 0, 1));
    EXPECT_EQ(material->GetRenderQueue(), 2000);

    // A null shader keeps the old sheet until the next rebuild.
    material->SetShader(nullptr);
    EXPECT_EQ(*material->GetProperties().GetFloat(shine), 0.25f);
    // GetShader falls back to the default shader, so callers do not get null from a material
    // without one.
    EXPECT_EQ(material->GetShader(), Shader::GetDefault());
}

TEST_F(ShaderAssetTest, MaterialColoursInLinearSpace)
{
    Shader* colored = MakeShader(kColored);
    Material* material = MakeMaterial(colored);
    const FastPropertyName color("_Color");
    SetActiveColorSpace(kLinearColorSpace);
    const ColorRGBAf set(0.5f, 0.25f, 0.8f, 0.3f);
    // The sheet takes the colour converted to linear and the saved properties take it as given.
    // GetColor converts back, hence the small tolerance on r, g and b; alpha is not converted and
    // must match exactly.
    material->SetColor(color, set);
    ColorRGBAf back = material->GetColor(color);
    EXPECT_NEAR(back.r, set.r, 1e-5f);
    EXPECT_NEAR(back.g, set.g, 1e-5f);
    EXPECT_NEAR(back.b, set.b, 1e-5f);
    EXPECT_EQ(back.a, set.a);
    const Vector4f* stored = material->GetProperties().GetVector(color);
    ASSERT_NE(stored, nullptr);
    // The sRGB curve above its linear part: 0.5 becomes about 0.214.
    EXPECT_NEAR(stored->x, std::pow((0.5f + 0.055f) / 1.055f, 2.4f), 1e-6f);
    EXPECT_EQ(stored->w, 0.3f);
    EXPECT_EQ(material->GetSavedProperties().m_Colors.at(color), set) << "saved unconverted";

    // Small values use the straight part of the curve, here 0.04 / 12.92, about 0.0031. In the
    // other direction negative input is clamped to 0.
    EXPECT_EQ(MaterialGammaToLinear(0.04f), 0.04f / 12.92f);
    EXPECT_EQ(MaterialLinearToGamma(-1.0f), 0.0f);
    EXPECT_EQ(MaterialLinearToGamma(0.003f), 12.92f * 0.003f);
    // Above 1 the result is a plain power without the sRGB scale and offset: 4 gives about 1.782,
    // where the full formula would give about 1.825.
    EXPECT_NEAR(MaterialLinearToGamma(4.0f), std::pow(4.0f, 0.41666f), 1e-6f);
}

TEST_F(ShaderAssetTest, InstantiatedMaterials)
{
    Shader* colored = MakeShader(kColored);
    Material* shared = MakeMaterial(colored);
    shared->SetName("Shared");
    // Differs from the shader's default of 0.5, so a copy that was merely built from the shader
    // would be noticed.
    shared->SetFloat(FastPropertyName("_Shine"), 0.125f);

    EXPECT_EQ(Material::GetInstantiatedMaterial(shared, nullptr, true), shared) << "no renderer: the shared one";

    Object* renderer = MakeMaterial(nullptr); // stands in for a renderer: only its instance ID is used
    LoggedMessages().clear();
    Material* copy = Material::GetInstantiatedMaterial(shared, renderer, false);
    ASSERT_NE(copy, shared);
    EXPECT_FALSE(Logged("Instantiating material")) << "the player's world is always running";
    EXPECT_STREQ(copy->GetName(), "Shared (Instance)");
    EXPECT_EQ(copy->GetOwnerRenderer(), renderer->GetInstanceID());
    EXPECT_EQ(copy->GetHideFlags(), 0);
    EXPECT_EQ(*copy->GetProperties().GetFloat(FastPropertyName("_Shine")), 0.125f);
    // The copy's sheet is known to exist, as a value was just read from it, so this compares a
    // real pointer. Separate sheets keep changes to the copy away from the shared material.
    EXPECT_NE(copy->GetPropertiesIfBuilt(), shared->GetPropertiesIfBuilt());
    // The stored owner ID makes this call return its argument, so repeated requests by one
    // renderer do not pile up copies of copies.
    EXPECT_EQ(Material::GetInstantiatedMaterial(copy, renderer, false), copy) << "already this renderer's copy";

    Material* fromShader = Material::CreateMaterial(*colored, 4);
    EXPECT_STREQ(fromShader->GetName(), "Test/Colored");
    EXPECT_EQ(fromShader->GetHideFlags(), 4);
    EXPECT_EQ(fromShader->GetSavedProperties().m_Floats.at(FastPropertyName("_Shine")), 0.5f);
    // Copying from a material takes its current values, 0.125 here, where the overload above takes
    // the shader's defaults.
    Material* fromSource = Material::CreateMaterial(*shared, 0);
    EXPECT_EQ(fromSource->GetSavedProperties().m_Floats.at(FastPropertyName("_Shine")), 0.125f);
    EXPECT_GT(fromSource->GetMemorySize(), sizeof(Material));
}
TEST_F(ShaderAssetTest, ProceduralMaterialDataSurvivesAReadAndAnInstanceCopy)
{
    Shader* colored = MakeShader(kColored);
    ProceduralMaterial* source = static_cast<ProceduralMaterial*>(
        Object::Produce(ProceduralMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    source->Reset();
    source->SetShader(colored);
    source->SetName("Rock");
    EXPECT_EQ(source->m_Width, 9);
    EXPECT_EQ(source->m_AnimationUpdateRate, 42);
    source->m_Width = 9;
    source->m_Height = 512;
    // All eight low bits are set so that the ones an instance copy clears show up: 0xFF becomes
    // 0xDD, which is bits 1 and 5 gone.
    source->m_Flags = 0xFF;
    SubstanceInput input;
    input.name = "roughness";
    // Has bit 2 set and bit 3 clear, the reverse of what is expected after the read. No AfterLoad
    // is called on the read object, so writing and reading alone make the change from 0xF5 to
    // 0xF9.
    input.flags = 0xF5;
    input.alteredTexturesUID = {7, 3};
    input.enumValues.push_back({2, "two"});
    source->m_Inputs.push_back(input);
    source->m_Inputs.push_back(SubstanceInput());

    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(*source, bytes, 0);
    ProceduralMaterial* read = static_cast<ProceduralMaterial*>(
        Object::Produce(ProceduralMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromBytes(*read, bytes, 0);
    EXPECT_EQ(read->m_Width, 9);
    EXPECT_EQ(read->m_Height, 512);
    EXPECT_STREQ(read->GetName(), "Rock");
    EXPECT_EQ(read->GetShaderPPtr().GetInstanceID(), colored->GetInstanceID());
    ASSERT_EQ(read->m_Inputs.size(), 2u);
    EXPECT_EQ(read->m_Inputs[0].name, "roughness");
    EXPECT_EQ(read->m_Inputs[0].flags, 0xF9u) << "bit 3 set, bit 2 cleared";
    EXPECT_EQ(read->m_Inputs[1].flags, 8u);
    EXPECT_EQ(read->m_Inputs[0].alteredTexturesUID, std::set<unsigned int>({3, 7}));
    ASSERT_EQ(read->m_Inputs[0].enumValues.size(), 1u);
    EXPECT_EQ(read->m_Inputs[0].enumValues[0].text, "two");
    // The lowest finite float, the default of an input that nobody filled in, has to survive the
    // round trip as well.
    EXPECT_EQ(read->m_Inputs[1].minimum, -3.4028235e38f);

    Object* renderer = MakeMaterial(nullptr);
    Material* copy = Material::GetInstantiatedMaterial(source, renderer, true);
    // The copy keeps the class of its source although it is returned as a Material. ASSERT ends
    // the test on a mismatch, so the cast below does not run on the wrong type.
    ASSERT_EQ(copy->GetClassID(), ProceduralMaterial::kClassID);
    ProceduralMaterial* procedural = static_cast<ProceduralMaterial*>(copy);
    EXPECT_EQ(procedural->m_Flags, 0xDDu);
    EXPECT_EQ(procedural->m_Height, 512);
    EXPECT_EQ(procedural->m_Inputs.size(), 2u);
    EXPECT_STREQ(procedural->GetName(), "Rock (Instance)");
}
TEST_F(ShaderAssetTest, EveryDataShaderIsUsableOnTheES20Device)
{
    int count = 0;
    // The order of the entries is unspecified, so a shader may be parsed before the fallback it
    // names. The console check at the end therefore looks for "Unsupported:" only.
    for (const auto& entry : std::filesystem::directory_iterator(DUZAD_DATA_SHADERS_DIR))
    {
        if (entry.path().extension() != ".shader")
            continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        Shader* shader = MakeShader(text.str());
        EXPECT_TRUE(shader->IsUsable()) << entry.path();
        EXPECT_GT(std::strlen(shader->GetName()), 0u) << entry.path();
        ++count;
    }
    // Without a lower bound an empty directory would pass with nothing checked; being a minimum,
    // it lets shaders be added freely.
    EXPECT_GE(count, 8);
    EXPECT_EQ(Console().find("Unsupported:"), std::string::npos);
}
} // namespace
