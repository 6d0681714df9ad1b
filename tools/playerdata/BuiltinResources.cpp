#include "tools/playerdata/BuiltinResources.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tools/playerdata/BuiltinFont.h"
#include "tools/playerdata/BuiltinMeshes.h"
#include "tools/playerdata/BuiltinSkin.h"
#include "tools/playerdata/PlayerDataScripting.h"
#include "tools/playerdata/PlayerDataWriter.h"
#include "tools/playerdata/TextDescription.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// The file's name inside the Data folder.
const char* const kResourceFileName = "duzad default resources";

// "Soft.psd", the spot lights' default cookie: a 64 x 64 Alpha8 disc that
// falls off softly from full in the centre to nothing at the rim
// ((1 - r^2)^2 of the distance r from the centre in radii), with mip maps and
// clamped edges.
Object* MakeSoftCookie(PlayerDataWriter& writer, int pathID)
{
    Texture2D* texture = writer.Create<Texture2D>(pathID);
    if (texture == nullptr)
        return nullptr;
    const int size = 64;
    if (!texture->AllocatePixels(size, size, kTexFormatAlpha8, kAllocateMipMaps, 1))
        return nullptr;
    texture->SetName("Soft");
    uint8_t* p = texture->GetRawImageData();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float dx = (float(x) + 0.5f - size / 2.0f) / (size / 2.0f);
            const float dy = (float(y) + 0.5f - size / 2.0f) / (size / 2.0f);
            const float r2 = dx * dx + dy * dy;
            const float falloff = r2 >= 1.0f ? 0.0f : (1.0f - r2) * (1.0f - r2);
            *p++ = uint8_t(falloff * 255.0f + 0.5f);
        }
    texture->RegenerateMipLevels();
    texture->GetSettingsForWriting().m_WrapMode = 1; // clamp
    texture->SetIsReadable(false);
    return texture;
}

struct ShaderSource
{
    const char* fileName;
    const char* text;
};

const ShaderSource kShaderSources[] = {
#include "BuiltinShaderSources.inc"
};

// The built-in shaders by path ID, with their files in data/shaders.
struct BuiltinShaderSlot
{
    int pathID;
    const char* fileName;
};

const BuiltinShaderSlot kBuiltinShaders[] = {
    {6, "Normal-VertexLit.shader"},
    {7, "Normal-Diffuse.shader"},
    {30, "Alpha-Diffuse.shader"},
    {66, "Internal-BlitCopy.shader"},
    {102, "Internal-Flare.shader"},
    {104, "skybox.shader"},
    {105, "Internal-Halo.shader"},
    {9000, "Internal-GUITextureClip.shader"},
    {9001, "Internal-GUITextureClipText.shader"},
    {9002, "Internal-GUITexture.shader"},
    {9003, "Internal-GUITextureBlit.shader"},
    {10101, "Font.shader"},
};

const int kFontShaderPathID = 10101;
const int kDiffuseShaderPathID = 7;
// The built-in font "Arial.ttf": its material, the font and its texture.
const int kFontMaterialPathID = 10100;
const int kFontPathID = 10102;
const int kFontTexturePathID = 10103;

const char* SourceOfShader(int pathID)
{
    for (const BuiltinShaderSlot& slot : kBuiltinShaders)
    {
        if (slot.pathID != pathID)
            continue;
        for (const ShaderSource& source : kShaderSources)
            if (std::strcmp(source.fileName, slot.fileName) == 0)
                return source.text;
    }
    return nullptr;
}

// A shader asset: its text is stored as written (it is parsed when the
// player loads it), named after its file and with the file name as its path.
Object* MakeShader(PlayerDataWriter& writer, int pathID)
{
    const char* text = SourceOfShader(pathID);
    if (text == nullptr)
        return nullptr;
    Shader* shader = writer.Create<Shader>(pathID);
    if (shader == nullptr)
        return nullptr;
    std::string fileName;
    for (const BuiltinShaderSlot& slot : kBuiltinShaders)
        if (slot.pathID == pathID)
            fileName = slot.fileName;
    shader->SetName(fileName.substr(0, fileName.rfind('.')).c_str());
    shader->SetPathName(fileName);
    shader->StoreScriptText(text, true);
    return shader;
}

// "Arial.ttf" as a material: the built-in font's material on "Font.shader",
// white text drawn from the font's texture.
Object* MakeFontMaterial(PlayerDataWriter& writer, int pathID)
{
    Duzad::Material* material = writer.Create<Duzad::Material>(pathID);
    if (material == nullptr)
        return nullptr;
    material->SetName("Font Material");
    PPtr<Shader> shader;
    shader.SetInstanceID(PlayerDataWriter::InstanceIDOf(writer.GetPathName(), kFontShaderPathID));
    material->SetShaderReference(shader);
    DuzadPropertySheet& saved = material->GetWritableSavedProperties();
    saved = DuzadPropertySheet();
    saved.m_Colors[FastPropertyName("_Color")] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    DuzadTexEnv mainTex;
    mainTex.m_Texture.SetInstanceID(PlayerDataWriter::InstanceIDOf(writer.GetPathName(), kFontTexturePathID));
    saved.m_TexEnvs[FastPropertyName("_MainTex")] = mainTex;
    return material;
}

// "Default-Diffuse.mat": the material of new renderers and of instances made
// from no material, white on "Diffuse" with no texture of its own.
Object* MakeDefaultDiffuseMaterial(PlayerDataWriter& writer, int pathID)
{
    Duzad::Material* material = writer.Create<Duzad::Material>(pathID);
    if (material == nullptr)
        return nullptr;
    material->SetName("Default-Diffuse");
    PPtr<Shader> shader;
    shader.SetInstanceID(PlayerDataWriter::InstanceIDOf(writer.GetPathName(), kDiffuseShaderPathID));
    material->SetShaderReference(shader);
    DuzadPropertySheet& saved = material->GetWritableSavedProperties();
    saved = DuzadPropertySheet();
    saved.m_Colors[FastPropertyName("_Color")] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    saved.m_TexEnvs[FastPropertyName("_MainTex")] = DuzadTexEnv();
    return material;
}

Object* MakeFont(PlayerDataWriter& writer, int pathID)
{
    return MakeBuiltinFont(writer, pathID, kFontMaterialPathID, kFontTexturePathID);
}

const std::vector<BuiltinAsset>& Assets()
{
    static const std::vector<BuiltinAsset> assets = [] {
        std::vector<BuiltinAsset> rows;
        AppendBuiltinMeshAssets(rows);
        rows.push_back({10001, MakeSoftCookie});
        for (const BuiltinShaderSlot& slot : kBuiltinShaders)
            rows.push_back({slot.pathID, MakeShader});
        rows.push_back({kFontMaterialPathID, MakeFontMaterial});
        rows.push_back({kFontPathID, MakeFont});
        rows.push_back({kFontTexturePathID, MakeBuiltinFontTexture});
        rows.push_back({10302, MakeDefaultDiffuseMaterial});
        AppendBuiltinSkinAssets(rows);
        std::sort(rows.begin(), rows.end(),
                  [](const BuiltinAsset& a, const BuiltinAsset& b) { return a.pathID < b.pathID; });
        return rows;
    }();
    return assets;
}
} // namespace

const BuiltinAsset* GetBuiltinAssets(size_t& count)
{
    count = Assets().size();
    return Assets().data();
}

namespace
{
// The default skin's two script objects, described into the file's writer
// with the managed runtime over the engine interface assembly.
bool DescribeDefaultSkin(PlayerDataWriter& writer, MonoManager& manager, PlayerDataScripting& scripting)
{
    std::string error;
    if (!DescribeObjectsInto(writer, GetDefaultSkinDescription(), "the default skin", manager, scripting, error))
    {
        std::fprintf(stderr, "playerdata: cannot make the default skin: %s\n", error.c_str());
        return false;
    }
    return true;
}
} // namespace

bool WriteBuiltinResources(const std::string& dataFolder, const std::string& engineAssembly,
                           bool fontArraysInResourceImage)
{
    if (!CreateDirectoryRecursive(dataFolder))
    {
        std::fprintf(stderr, "playerdata: cannot make the folder '%s'\n", dataFolder.c_str());
        return false;
    }
    // Destroyed in this order: the file's objects (the skin among them),
    // then the MonoManager, then the runtime.
    PlayerDataScripting scripting({}, dataFolder, engineAssembly);
    MonoManager* manager = nullptr;
    bool written = false;
    {
        // The name the player opens the file by, so references between the
        // assets convert as the reader converts them back.
        PlayerDataWriter writer(kDefaultResourcesPath);
        writer.SetFontArraysInResourceImage(fontArraysInResourceImage);
        bool made = true;
        for (const BuiltinAsset& asset : Assets())
            if (asset.make(writer, asset.pathID) == nullptr)
            {
                std::fprintf(stderr, "playerdata: cannot make the built-in asset %d\n", asset.pathID);
                made = false;
                break;
            }
        if (made && !engineAssembly.empty())
        {
            manager = static_cast<MonoManager*>(
                Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            manager->GetAssemblyNames() = {PathLastComponent(engineAssembly)};
            made = DescribeDefaultSkin(writer, *manager, scripting);
        }
        written = made && writer.WriteTo(JoinPath(dataFolder, kResourceFileName));
    }
    if (manager != nullptr)
    {
        if (GetManagerByIndexOrNull(kMonoManager) == manager)
            SetManagerByIndex(kMonoManager, nullptr);
        Object::DestroyObject(manager);
    }
    scripting.Shutdown();
    return written;
}
