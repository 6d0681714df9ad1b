/*
 * Builds engine objects from a text description and writes them as player data files. Parser turns
 * the text into Value trees; Describe runs the statements, creating each object in a
 * PlayerDataWriter and keeping its type tree and current values while its lines are read. Merge
 * lays the given values over those, and when the object ends they are encoded and read back into
 * it through the engine's own transfer. Later steps such as pictures, scripts and visibility rely
 * on that order. The first failure is kept in Parser::error and stops the run before a file is
 * written.
 */
#include "tools/playerdata/TextDescription.h"
#include "tools/playerdata/TextDescriptionPrivate.h"

#include "tools/playerdata/BuiltinFont.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tools/playerdata/HallGenerator.h"
#include "tools/playerdata/MeshSourceFile.h"
#include "tools/playerdata/PlayerDataScripting.h"
#include "tools/playerdata/PlayerDataWriter.h"
#include "tools/playerdata/SoundRecipe.h"
#include "tools/playerdata/TextPage.h"
#include "tools/playerdata/VisibilityBake.h"
#include "Runtime/Camera/DuzadScene.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

using PlayerDataText::ChildAt;
using PlayerDataText::Field;
using PlayerDataText::IsFloatType;
using PlayerDataText::IsReferenceType;
using PlayerDataText::LayoutReader;
using PlayerDataText::LayoutWriter;
using PlayerDataText::Value;
using PlayerDataText::ZeroValue;

namespace
{
// ---------------------------------------------------------------------------
// The text.

class Parser
{
public:
    // The top file counts as included from the start, so a file that includes it is reported as a
    // cycle. A source name that is no file on disk has no identity and is not tracked.
    Parser(const std::string& text, const std::string& source) : m_Text(text), m_Source(source)
    {
        m_Folder = FolderOf(source);
        const std::string identity = FileIdentity(source);
        if (!identity.empty())
        {
            m_Identity = identity;
            m_Included.push_back(identity);
        }
    }

    // The failure message, empty while all is well.
    std::string error;

    // At the end of an included file the reading goes on in the file that
    // included it, after its include line.
    bool AtEnd()
    {
        // A loop, because the including file may itself end right after its include line, and then
        // its own includer has to be restored too. This is where the reader returns to an outer
        // file, so Source, Line and Folder can change across the call.
        for (;;)
        {
            SkipSpace(true);
            if (m_Position < m_Text.size() || m_Outer.empty())
                return m_Position >= m_Text.size();
            Frame& outer = m_Outer.back();
            m_Text = std::move(outer.text);
            m_Source = std::move(outer.source);
            m_Folder = std::move(outer.folder);
            m_Identity = std::move(outer.identity);
            m_Position = outer.position;
            m_Line = outer.line;
            m_Outer.pop_back();
        }
    }

    // include "path": the rest of the include line must be empty; the named
    // file (relative to the current file's folder) is read next, in the
    // line's place. A file is included once: a second include of it, or an
    // include of a file that is still being read (a cycle), is an error.
    bool Include()
    {
        SkipSpace(false);
        if (m_Position >= m_Text.size() || m_Text[m_Position] != '"')
            return Fail("expected include \"path\"");
        std::string relative;
        if (!QuotedString(relative))
            return false;
        if (relative.empty() || relative[0] == '/')
            return Fail("include \"" + relative + "\": the path is relative to the including file");
        // Checked before the text is swapped, because m_Position afterwards belongs to the new
        // file.
        if (!AtLineEnd())
            return Fail("unexpected text after include \"" + relative + "\"");
        // In "scenes/main.txt", include "parts/a.txt" reads "scenes/parts/a.txt".
        const std::string path = m_Folder.empty() ? relative : m_Folder + "/" + relative;
        std::string text;
        if (!ReadWholeFile(path, text, kTextFileReadLimit))
            return Fail("cannot read the included file '" + path + "'");
        // Compared as canonical paths, so "a.txt" and "x/../a.txt" count as one file.
        const std::string identity = FileIdentity(path);
        // Tested before m_Included, which also holds the files still being read; the other order
        // would report a cycle as a double include.
        const bool reading = identity == m_Identity ||
            std::any_of(m_Outer.begin(), m_Outer.end(), [&](const Frame& f) { return f.identity == identity; });
        if (reading)
            return Fail("include cycle: '" + path + "' is already being read");
        if (std::find(m_Included.begin(), m_Included.end(), identity) != m_Included.end())
            return Fail("'" + path + "' is included twice");
        m_Included.push_back(identity);
        // Saves the place just after the include line. The strings are moved away here, so each of
        // them has to be set again below.
        m_Outer.push_back({std::move(m_Text), std::move(m_Source), std::move(m_Folder), std::move(m_Identity),
                           m_Position, m_Line});
        m_Text = std::move(text);
        m_Source = path;
        m_Folder = FolderOf(path);
        m_Identity = identity;
        m_Position = 0;
        m_Line = 1;
        return true;
    }

    // hall "layout": the stop layout (relative to the current file) and the
    // constants file it names give the generated text of the hall
    // (HallGenerator.h), read next in the line's place like an included file.
    bool IncludeHall()
    {
        SkipSpace(false);
        if (m_Position >= m_Text.size() || m_Text[m_Position] != '"')
            return Fail("expected hall \"layout\"");
        std::string relative;
        if (!QuotedString(relative))
            return false;
        if (relative.empty() || relative[0] == '/')
            return Fail("hall \"" + relative + "\": the path is relative to the including file");
        if (!AtLineEnd())
            return Fail("unexpected text after hall \"" + relative + "\"");
        const std::string path = m_Folder.empty() ? relative : m_Folder + "/" + relative;
        std::string layout;
        if (!ReadWholeFile(path, layout, kTextFileReadLimit))
            return Fail("cannot read the hall layout '" + path + "'");
        // Generated before the duplicate check, so a layout that cannot be used is reported as
        // such first.
        std::string generated, why;
        if (!GenerateHallDescription(layout, path, generated, why))
            return Fail(why);
        // The suffix keeps the generated text apart from the layout file itself in m_Included.
        const std::string identity = FileIdentity(path) + " (generated)";
        if (std::find(m_Included.begin(), m_Included.end(), identity) != m_Included.end())
            return Fail("the hall of '" + path + "' is generated twice");
        m_Included.push_back(identity);
        m_Outer.push_back({std::move(m_Text), std::move(m_Source), std::move(m_Folder), std::move(m_Identity),
                           m_Position, m_Line});
        // Messages about this text count the lines of the generated text, while relative paths in
        // it start from the layout's folder.
        m_Text = std::move(generated);
        m_Source = path + " (generated)";
        m_Folder = FolderOf(path);
        m_Identity = identity;
        m_Position = 0;
        m_Line = 1;
        return true;
    }

    // The folder of the file being read, for paths relative to it.
    const std::string& Folder() const { return m_Folder; }
    // Whether the rest of the current line is empty.
    bool AtLineEnd()
    {
        SkipSpace(false);
        return m_Position >= m_Text.size() || m_Text[m_Position] == '\n';
    }
    int Line() const { return m_Line; }

    // Reads up to a blank, a bracket, a brace, a quote or a '#'. Line breaks before the word are
    // skipped, so a caller that needs it on the same line asks AtLineEnd first.
    bool Word(std::string& word)
    {
        SkipSpace(true);
        const size_t start = m_Position;
        // strchr also finds the terminating zero of its list, so a zero byte in the text ends the
        // word as well.
        while (m_Position < m_Text.size() && !std::isspace(uint8_t(m_Text[m_Position])) &&
               std::strchr("[]{}\"#", m_Text[m_Position]) == nullptr)
            ++m_Position;
        word = m_Text.substr(start, m_Position - start);
        if (word.empty())
            return Fail("expected a word");
        return true;
    }

    // A field name: a word, or quoted when it holds spaces.
    bool Name(std::string& name)
    {
        SkipSpace(true);
        if (m_Position < m_Text.size() && m_Text[m_Position] == '"')
            return QuotedString(name);
        return Word(name);
    }

    // The caller has already seen the opening quote. An unescaped line break is an error, so a
    // forgotten closing quote is reported on the line where it is missing.
    bool QuotedString(std::string& text)
    {
        ++m_Position; // the opening quote
        text.clear();
        while (m_Position < m_Text.size() && m_Text[m_Position] != '"')
        {
            char c = m_Text[m_Position++];
            if (c == '\n')
                return Fail("unterminated string");
            if (c == '\\' && m_Position < m_Text.size())
            {
                const char e = m_Text[m_Position++];
                // A backslash before any other character gives that character, which is how a
                // quote or a backslash gets into the string.
                c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
            }
            text.push_back(c);
        }
        if (m_Position >= m_Text.size())
            return Fail("unterminated string");
        ++m_Position;
        return true;
    }

    // A value; references of this file are to currentFile.
    bool ParseValue(Value& value, const std::string& currentFile)
    {
        // The first character picks the form: quote, bracket, brace or '@'. Anything else is a
        // word, tried as a keyword, then as an integer, then as a floating-point number. Lists and
        // structures recurse and may span lines.
        SkipSpace(true);
        if (m_Position >= m_Text.size())
            return Fail("expected a value");
        const char c = m_Text[m_Position];
        if (c == '"')
        {
            value.kind = Value::kString;
            return QuotedString(value.text);
        }
        // Blanks separate the elements. A comma is no separator: "1,2" is read as one word and
        // refused. A list without its closing bracket fails at the end of the text with "expected
        // a value".
        if (c == '[')
        {
            ++m_Position;
            value.kind = Value::kArray;
            for (;;)
            {
                SkipSpace(true);
                if (m_Position < m_Text.size() && m_Text[m_Position] == ']')
                {
                    ++m_Position;
                    return true;
                }
                Value element;
                if (!ParseValue(element, currentFile))
                    return false;
                value.elements.push_back(std::move(element));
            }
        }
        if (c == '{')
        {
            ++m_Position;
            value.kind = Value::kStruct;
            for (;;)
            {
                SkipSpace(true);
                if (m_Position < m_Text.size() && m_Text[m_Position] == '}')
                {
                    ++m_Position;
                    return true;
                }
                std::string name;
                Value field;
                if (!Name(name) || !ParseValue(field, currentFile))
                    return false;
                // Keeps the order of the text and any repeated names. Merge applies them in turn,
                // so the last one wins.
                value.fields.emplace_back(name, std::move(field));
            }
        }
        // Three forms: @5 in the current file, @other.assets:5, and @"other file":5 when the name
        // holds blanks.
        if (c == '@')
        {
            ++m_Position;
            std::string file = currentFile;
            std::string number;
            if (m_Position < m_Text.size() && m_Text[m_Position] == '"')
            {
                if (!QuotedString(file) || m_Position >= m_Text.size() || m_Text[m_Position] != ':')
                    return Fail("expected @\"file\":pathID");
                ++m_Position;
                if (!Word(number))
                    return false;
            }
            else
            {
                std::string word;
                if (!Word(word))
                    return false;
                // The last colon separates the path ID, so the file name may contain colons.
                const size_t colon = word.rfind(':');
                if (colon != std::string::npos)
                {
                    file = word.substr(0, colon);
                    number = word.substr(colon + 1);
                }
                else
                    number = word;
            }
            char* end = nullptr;
            const long pathID = std::strtol(number.c_str(), &end, 10);
            // An empty number needs its own test, because strtol stops at once on it and *end is
            // then zero as for a good one. Path IDs run from 1 to 2147483647.
            if (number.empty() || *end != 0 || pathID <= 0 || pathID > 0x7FFFFFFF)
                return Fail("bad path ID '" + number + "'");
            value.kind = Value::kReference;
            // The ID belongs to the pair of file and path ID, not to an existing object, so a
            // reference may name an object described later.
            value.instanceID = GetPersistentManager().GetInstanceIDFromPathAndFileID(file, int(pathID));
            return true;
        }
        std::string word;
        if (!Word(word))
            return false;
        // These words are claimed before numbers are tried. A string with such a text has to be
        // quoted.
        if (word == "file")
            return FileContent(value);
        if (word == "sound")
            return SoundContent(value);
        if (word == "page")
            return PageContent(value);
        if (word == "builtin-glyphs")
        {
            // The built-in font's glyph table, for text laid out by scripts.
            value.kind = Value::kString;
            value.text = BuiltinGlyphTable();
            if (value.text.empty())
                return Fail("builtin-glyphs: the built-in font cannot be read");
            return true;
        }
        if (word == "null")
        {
            value.kind = Value::kReference;
            value.instanceID = 0;
            return true;
        }
        value.kind = Value::kNumber;
        if (word == "true" || word == "false")
        {
            value.integer = word == "true" ? 1 : 0;
            return true;
        }
        char* end = nullptr;
        // Base 0 accepts 0x10 as 16 and reads 010 as octal 8. A word such as 1.5 is not used up
        // here and goes on to strtod.
        const long long integer = std::strtoll(word.c_str(), &end, 0);
        if (*end == 0)
        {
            value.integer = integer;
            return true;
        }
        const double number = std::strtod(word.c_str(), &end);
        if (*end != 0)
            return Fail("'" + word + "' is not a value");
        // 1e3 also ends up here: it counts as a floating-point number, and Merge refuses it for an
        // integer field.
        value.isInteger = false;
        value.number = number;
        return true;
    }

    // file "path": the bytes of a file beside the description.
    bool FileContent(Value& value)
    {
        SkipSpace(false);
        if (m_Position >= m_Text.size() || m_Text[m_Position] != '"')
            return Fail("expected file \"path\"");
        std::string relative;
        if (!QuotedString(relative))
            return false;
        if (relative.empty() || relative[0] == '/')
            return Fail("file \"" + relative + "\": the path is relative to the description");
        value.kind = Value::kString;
        // Tells Merge that the text may fill an array of bytes, and Describe that it may be a
        // texture's picture.
        value.fromFile = true;
        value.path = m_Folder.empty() ? relative : m_Folder + "/" + relative;
        if (!ReadWholeFile(value.path, value.text))
            return Fail("cannot read the file '" + value.path + "'");
        return true;
    }

    // sound "recipe": the bytes of the audio file a sound recipe beside the
    // description renders (SoundRecipe.h).
    bool SoundContent(Value& value)
    {
        // Loads the recipe as a plain file, then swaps its text for the rendered bytes. The
        // fromFile mark stays, so the sound can go wherever a file's content can.
        if (!FileContent(value))
            return false;
        std::string bytes, message;
        if (!RenderSoundRecipe(value.text, bytes, message))
            return Fail("sound \"" + value.path + "\": " + message);
        value.text = std::move(bytes);
        return true;
    }

    // page "text": the PNG bytes of the picture page drawn from a page file
    // beside the description (TextPage.h).
    bool PageContent(Value& value)
    {
        // Works like SoundContent; with the fromFile mark kept, a page can serve as a texture's
        // "image data".
        if (!FileContent(value))
            return false;
        std::string bytes, message;
        if (!RenderTextPage(value.text, bytes, message))
            return Fail("page \"" + value.path + "\": " + message);
        value.text = std::move(bytes);
        return true;
    }

    bool Fail(const std::string& what) { return FailAt(m_Line, what); }
    bool FailAt(int line, const std::string& what) { return FailIn(m_Source, line, what); }
    // Keeps the first failure, since later ones tend to follow from it. The result is false
    // throughout, so callers can return the call directly.
    bool FailIn(const std::string& source, int line, const std::string& what)
    {
        if (error.empty())
            error = source + ":" + std::to_string(line) + ": " + what;
        return false;
    }
    const std::string& Source() const { return m_Source; }

private:
    // With newlines false it stops in front of the line break, which is what AtLineEnd looks for.
    void SkipSpace(bool newlines)
    {
        while (m_Position < m_Text.size())
        {
            const char c = m_Text[m_Position];
            if (c == '#')
            {
                // The line break itself is left in place, so a comment ends a line like an empty
                // rest does, and the line is counted below.
                while (m_Position < m_Text.size() && m_Text[m_Position] != '\n')
                    ++m_Position;
                continue;
            }
            if (c == '\n' && !newlines)
                return;
            if (!std::isspace(uint8_t(c)))
                return;
            if (c == '\n')
                ++m_Line;
            ++m_Position;
        }
    }

    static std::string FolderOf(const std::string& path)
    {
        // "data/main.txt" gives "data"; a bare "main.txt" gives an empty folder, which callers
        // treat as no prefix.
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    }

    // One name for every path of a file (empty when there is no such file).
    static std::string FileIdentity(const std::string& path)
    {
        // The overload with an error code returns a failure instead of throwing when the file does
        // not exist.
        std::error_code failure;
        const std::filesystem::path canonical = std::filesystem::canonical(path, failure);
        return failure ? std::string() : canonical.string();
    }

    // A file whose include line is being read in its place.
    struct Frame
    {
        // Include and IncludeHall fill this by position, so the order of the members matters.
        std::string text, source, folder, identity;
        size_t position;
        int line;
    };

    std::string m_Text;
    std::string m_Source;
    std::string m_Folder;   // the current file's folder, for relative paths
    std::string m_Identity; // the current file's canonical path
    size_t m_Position = 0;
    int m_Line = 1;
    std::vector<Frame> m_Outer;         // the including files, innermost last
    std::vector<std::string> m_Included; // every file read so far
};

// Puts what the text gives over the current value of a field.
bool Merge(const TypeTree& node, Value& target, const Value& given, const std::string& path, Parser& parser)
{
    // A leaf takes over the given value whole. The kinds must match exactly, so 5 is refused for a
    // string field and "5" for a number.
    if (IsReferenceType(node) || node.m_Type == "string" || node.m_Children.empty())
    {
        const Value::Kind wanted = IsReferenceType(node)      ? Value::kReference
                                   : node.m_Type == "string" ? Value::kString
                                                             : Value::kNumber;
        if (given.kind != wanted)
            return parser.Fail("'" + path + "' (" + node.m_Type + ") takes " +
                               (wanted == Value::kReference ? "a reference"
                                : wanted == Value::kString  ? "a string"
                                                            : "a number"));
        // The other direction is allowed: a float field takes a whole number such as 2.
        if (given.kind == Value::kNumber && !given.isInteger && !IsFloatType(node.m_Type))
            return parser.Fail("'" + path + "' (" + node.m_Type + ") takes a whole number");
        target = given;
        return true;
    }
    // An array is replaced, never extended: giving [7] over [1 2 3] leaves [7].
    if (node.m_IsArray != 0)
    {
        const TypeTree* bytes = ChildAt(node, 1);
        if (given.fromFile && bytes != nullptr && bytes->m_ByteSize == 1 && bytes->m_Children.empty())
        {
            // A file's content into an array of bytes.
            target.elements.clear();
            // Read as unsigned char so that the values run from 0 to 255.
            for (unsigned char c : given.text)
            {
                Value e;
                e.integer = c;
                target.elements.push_back(e);
            }
            return true;
        }
        if (given.kind != Value::kArray)
            return parser.Fail("'" + path + "' takes an array");
        const TypeTree* element = ChildAt(node, 1);
        target.elements.clear();
        for (size_t i = 0; i < given.elements.size(); ++i)
        {
            // Elements start from zeros, not from the old element at that index, so fields left
            // out of a structure element become zero.
            Value e = ZeroValue(*element);
            if (!Merge(*element, e, given.elements[i], path + "[" + std::to_string(i) + "]", parser))
                return false;
            target.elements.push_back(std::move(e));
        }
        return true;
    }
    // A structure; a vector holds its array as its only child.
    if ((given.kind == Value::kArray || given.fromFile) && node.m_Children.size() == 1 &&
        node.m_Children.front().m_IsArray != 0)
        return Merge(node.m_Children.front(), target.fields[0].value, given, path, parser);
    if (given.kind != Value::kStruct)
        return parser.Fail("'" + path + "' takes a structure { name value ... }");
    // Touches only the named fields: { x 1 } over { x 0 y 2 } gives { x 1 y 2 }.
    for (const auto& field : given.fields)
    {
        // i counts along with the children, because target.fields holds one value for each child
        // in the same order. The walk stops at the first child of that name.
        size_t i = 0;
        const TypeTree* child = nullptr;
        for (const TypeTree& c : node.m_Children)
        {
            if (c.m_Name == field.name)
            {
                child = &c;
                break;
            }
            ++i;
        }
        if (child == nullptr)
            return parser.Fail("'" + path + "' has no field '" + field.name + "'");
        if (!Merge(*child, target.fields[i].value, field.value, path + "." + field.name, parser))
            return false;
    }
    return true;
}

// A texture's "image data" given as a picture file: decoded (JPEG or PNG)
// and converted into the texture's declared format, with its mip chain when
// m_MipMap is set. The texture's other fields stay as given.
bool FillTextureFromPicture(Texture2D& texture, const Value& picture, std::string& message)
{
    // Decodes into a temporary texture first, then sizes the real one to the picture and converts
    // level 0 across. Compressed formats are refused before anything is made.
    const int format = texture.GetTextureFormat();
    if (!IsImageBufferFormat(format) || IsCompressedTextureFormat(format))
    {
        message = "a Texture2D from a picture needs m_TextureFormat 1-5, 7, 8 or 37";
        return false;
    }
    Texture2D* decoded = CreateTexture2DObject(kInstantiateOrCreateFromCode, kMemTexture);
    if (decoded == nullptr)
    {
        message = "cannot make a texture";
        return false;
    }
    // From here on failures only clear ok instead of returning, so that the temporary texture is
    // destroyed at the end in each case.
    bool ok = false;
    LoadImageIntoTexture(*decoded, reinterpret_cast<const uint8_t*>(picture.text.data()), picture.text.size(), false,
                         false, &ok);
    ImageBuffer source, destination;
    if (!ok)
        message = "'" + picture.path + "' is neither a PNG nor a JPEG picture";
    else if (!texture.AllocatePixels(decoded->GetDataWidth(), decoded->GetDataHeight(), format,
                                     texture.HasMipLevels() ? kAllocateMipMaps : 0, 1) ||
             !decoded->LevelView(source, 0, 0) || !texture.LevelView(destination, 0, 0))
    {
        message = "'" + picture.path + "' does not fit a texture";
        ok = false;
    }
    else
    {
        // The base level is filled before the mip levels are made from it.
        ImageBuffer::ConvertInto(destination, source, kImageBlitCopy);
        texture.RegenerateMipLevels();
    }
    Object::DestroyObject(decoded);
    return ok;
}

// A texture's pixels from a swatch: one colour a texel, row by row, in
// the texture's declared format, without mip levels.
bool FillTextureFromSwatch(Texture2D& texture, int width, int height, const std::vector<ColorRGBAf>& colours,
                           std::string& message)
{
    // colours must hold width * height entries. The format is checked before the pixels are
    // allocated.
    const int format = texture.GetTextureFormat();
    ImageBuffer destination;
    if (!IsImageBufferFormat(format) || IsCompressedTextureFormat(format) ||
        !texture.AllocatePixels(width, height, format, 0, 1) || !texture.LevelView(destination, 0, 0))
    {
        message = "a Texture2D from a swatch needs m_TextureFormat 1-5, 7, 8 or 37";
        return false;
    }
    // Row by row: in a swatch 4 wide, texel (1, 2) takes colours[9].
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            destination.WriteColor(x, y, 1, colours[size_t(y * width + x)]);
    return true;
}

// The first reference of a value to an object that does not exist yet, or 0.
int FirstMissingReference(const Value& value)
{
    // Null references have ID 0 and do not count as missing. Lists and structures are searched
    // depth first, in the order of the text.
    if (value.kind == Value::kReference)
        return value.instanceID != 0 && Object::IDToPointer(value.instanceID) == nullptr ? value.instanceID : 0;
    for (const Value& element : value.elements)
        if (const int missing = FirstMissingReference(element))
            return missing;
    for (const Field& field : value.fields)
        if (const int missing = FirstMissingReference(field.value))
            return missing;
    return 0;
}

// writer is the pointer to use in both cases. owned only decides who destroys it, and Describe
// writes out just the files that have it.
struct PendingFile
{
    std::unique_ptr<PlayerDataWriter> owned; // null for a writer the caller owns
    PlayerDataWriter* writer;
};

// The references of an array value, as instance IDs.
bool ReferenceList(Parser& parser, const Value& value, const std::string& what, std::vector<int>& out)
{
    if (value.kind != Value::kArray)
        return parser.Fail("'" + what + "' takes an array of references");
    for (const Value& element : value.elements)
    {
        // Null is refused here too, although it parses as a reference.
        if (element.kind != Value::kReference || element.instanceID == 0)
            return parser.Fail("'" + what + "' takes an array of references");
        out.push_back(element.instanceID);
    }
    return true;
}
} // namespace

namespace
{
// visibility static [...] occluders [...] [cells x y z]
bool ParseVisibility(Parser& parser, const std::string& currentFile, VisibilityRequest& request)
{
    // Taken now, because the bake runs after the whole text is read and has to report this line.
    request.line = parser.Line();
    bool haveStatics = false;
    while (!parser.AtLineEnd())
    {
        std::string word;
        if (!parser.Word(word))
            return false;
        // A part given twice adds to its list rather than replacing it.
        if (word == "static" || word == "occluders")
        {
            Value list;
            if (!parser.ParseValue(list, currentFile) ||
                !ReferenceList(parser, list, word, word == "static" ? request.statics : request.occluders))
                return false;
            haveStatics = haveStatics || word == "static";
        }
        else if (word == "cells")
        {
            // Needs a number for each entry of request.cells. Without this part the request's own
            // defaults stay.
            for (uint32_t& count : request.cells)
            {
                std::string number;
                if (!parser.Word(number))
                    return false;
                char* end = nullptr;
                const long n = std::strtol(number.c_str(), &end, 10);
                if (*end != 0 || n < 1 || n > 1024)
                    return parser.Fail("'cells' takes three counts of 1 to 1024");
                count = uint32_t(n);
            }
        }
        else
            return parser.Fail("'visibility' has no part '" + word + "'");
    }
    if (!haveStatics)
        return parser.Fail("'visibility' needs 'static [...]'");
    return true;
}
} // namespace

namespace
{
// into: the one file the objects go to (the text then has no `file` lines
// and nothing is written here); null to write the text's files into
// outputFolder. givenManager: the MonoManager of the text's scripts when the
// text holds none.
bool Describe(const std::string& text, const std::string& sourceName, const std::string& outputFolder,
              std::string& error, PlayerDataScripting* scripting, PlayerDataWriter* into, MonoManager* givenManager,
              bool bakeVisibility)
{
    // Collected while reading and baked only after the last object is finished.
    std::vector<VisibilityRequest> visibility;
    Parser parser(text, sourceName);
    std::vector<PendingFile> files;
    PlayerDataWriter* currentFile = nullptr; // where the objects go
    if (into != nullptr)
    {
        // No owned writer, so the final write loop passes over it and the caller decides when to
        // write.
        files.push_back({nullptr, into});
        currentFile = into;
    }
    // The object still open. tree and current describe it and hold what the text gave; the object
    // itself gets the fields only in finishObject.
    Object* object = nullptr;
    int objectLine = 0;
    std::string objectSource; // the file the object's line is in
    TypeTree tree;
    Value current;
    std::string className;
    MonoManager* monoManager = givenManager;
    bool compressClip = false;
    Value picture; // a Texture2D's "image data" from a picture file
    // A Texture2D's `swatch` line: its size and one colour a texel.
    int swatchWidth = 0, swatchHeight = 0;
    std::vector<ColorRGBAf> swatch;

    // The object's type tree and its current values, from the object itself.
    auto describeObject = [&]() -> bool {
        // Writes the object out and decodes the bytes by its type tree, so fields the text leaves
        // out keep the class's own defaults. Code that changes the object directly must call this
        // again, or finishObject would read the stale values back over the change.
        tree = TypeTree();
        BuildObjectTypeTree(*object, tree);
        dynamic_array<uint8_t> defaults(kMemSerializationTemp);
        WriteObjectToBytes(*object, defaults, 0);
        LayoutReader reader(defaults);
        current = reader.Decode(tree);
        // A class that serializes nothing (its root has no fields) is
        // an empty structure, not a number.
        if (tree.m_Children.empty() && defaults.size() == 0 && !reader.Failed())
        {
            current = Value();
            current.kind = Value::kStruct;
        }
        if (reader.Failed() || current.kind != Value::kStruct)
            return parser.Fail("class " + className + " has no usable layout");
        return true;
    };

    // A script component whose m_Script is given adopts the script now, so
    // that its managed instance exists: the script's fields join the layout
    // with the values of the class's initializers, and the fields given so
    // far keep their values.
    auto adoptScript = [&](MonoBehaviour& behaviour, int line) -> bool {
        int scriptID = 0;
        for (const auto& field : current.fields)
            if (field.name == "m_Script")
                scriptID = field.value.instanceID;
        PPtr<MonoScript> script;
        script.SetInstanceID(scriptID);
        behaviour.SetScript(script);
        // A null m_Script is allowed and leaves the component without an instance.
        if (scriptID != 0 && behaviour.GetInstance() == nullptr)
            return parser.FailAt(line, "m_Script of a script component names no usable script "
                                       "(a MonoScript of a script class, earlier in the description)");
        // A copy, because describeObject replaces current. The loop below puts the old values back
        // by name, and fields that only the script adds keep what its initializers gave.
        const Value given = current;
        if (!describeObject())
            return false;
        for (const auto& old : given.fields)
            for (auto& field : current.fields)
                if (field.name == old.name)
                {
                    field.value = old.value;
                    break;
                }
        return true;
    };

    // Lays the object's fields out and reads them into it.
    auto finishObject = [&]() -> bool {
        // Does nothing when no object is open, so statements that end an object can call it
        // without asking.
        if (object == nullptr)
            return true;
        // The reverse of describeObject: current becomes bytes in the layout of tree, and the
        // engine's reader loads them into the object.
        LayoutWriter writer;
        writer.Encode(tree, current);
        dynamic_array<uint8_t> bytes(kMemSerializationTemp);
        bytes.assign(writer.out.data(), writer.out.data() + writer.out.size());
        ReadObjectFromBytes(*object, bytes, 0);
        Object* finished = object;
        // Cleared before the steps that can fail, so the same object is never finished twice.
        object = nullptr;
        // A clip read from its plain rotation curves is then written
        // compressed.
        if (compressClip)
            if (AnimationClip* clip = dynamic_pptr_cast<AnimationClip>(finished))
                clip->m_Compressed = true;
        // Reset here so that the flag does not carry over to the next object.
        compressClip = false;
        if (picture.fromFile)
        {
            // Runs after the fields are read in, since the declared format and the mip setting
            // decide the conversion. picture is emptied before the attempt, because a moved Value
            // would keep its fromFile mark.
            const Value given = std::move(picture);
            picture = Value();
            std::string message;
            Texture2D* texture = dynamic_pptr_cast<Texture2D>(finished);
            if (texture == nullptr || !FillTextureFromPicture(*texture, given, message))
                return parser.FailIn(objectSource, objectLine, message);
        }
        // Applied after a picture, so with both given the swatch's pixels are the ones that
        // remain.
        if (!swatch.empty())
        {
            std::string message;
            Texture2D* texture = dynamic_pptr_cast<Texture2D>(finished);
            const bool filled = texture != nullptr &&
                                FillTextureFromSwatch(*texture, swatchWidth, swatchHeight, swatch, message);
            swatch.clear();
            if (!filled)
                return parser.FailIn(objectSource, objectLine, message);
        }
        if (scripting == nullptr || !scripting->IsRunning())
            return true;
        std::string message;
        // A script is resolved as soon as it is finished, so that a component further down can
        // adopt it.
        if (MonoScript* script = dynamic_pptr_cast<MonoScript>(finished))
            if (!scripting->ResolveScript(*script, message))
                return parser.FailIn(objectSource, objectLine, message);
        return true;
    };

    // One statement each round. A break leaves with parser.error set; a continue is used by
    // statements that have checked the end of their own line, or that moved the reading into
    // another text.
    while (!parser.AtEnd())
    {
        std::string keyword;
        if (!parser.Name(keyword))
            break;
        if (keyword == "include")
        {
            // The open object is not finished first, so the included file may go on with its
            // fields.
            if (!parser.Include())
                break;
            continue;
        }
        if (keyword == "hall")
        {
            // Unlike include, the generated text starts with no object open.
            if (!finishObject() || !parser.IncludeHall())
                break;
            continue;
        }
        if (keyword == "file")
        {
            // The open object is finished before currentFile moves on.
            std::string name;
            if (!finishObject() || !parser.Word(name))
                break;
            if (into != nullptr)
            {
                parser.Fail("these objects belong to one file: no 'file' lines");
                break;
            }
            // The name is joined to the output folder later, so a slash, "." or ".." would lead
            // away from a plain file in it.
            if (name.find('/') != std::string::npos || name == "." || name == "..")
            {
                parser.Fail("'" + name + "' is not a file name of the data folder");
                break;
            }
            // A file named again (say by an included description that adds
            // objects to shared assets) takes further objects.
            currentFile = nullptr;
            for (const PendingFile& pending : files)
                if (pending.writer->GetPathName() == name)
                    currentFile = pending.writer;
            if (currentFile == nullptr)
            {
                auto writer = std::make_unique<PlayerDataWriter>(name);
                currentFile = writer.get();
                // The raw pointer stays valid when the unique_ptr is moved or the vector grows,
                // because the writer itself does not move.
                files.push_back({std::move(writer), currentFile});
            }
        }
        else if (keyword == "object")
        {
            std::string pathText;
            // finishObject comes first: the next steps replace className, object, tree and
            // current, and the MonoManager needs its m_AssemblyNames read in before Start below
            // uses it.
            if (!finishObject() || !parser.Word(pathText) || !parser.Word(className))
                break;
            if (currentFile == nullptr)
            {
                parser.Fail("an object before the first file");
                break;
            }
            const int classID = Object::ClassIDOfName(className.c_str());
            const int pathID = std::atoi(pathText.c_str());
            if (classID < 0)
            {
                parser.Fail("unknown class '" + className + "'");
                break;
            }
            // Scripts and script components start the managed runtime with
            // the assemblies of the MonoManager given before them.
            const bool isScript =
                classID == MonoScript::kClassID || Object::IsDerivedFrom(classID, MonoBehaviour::kClassID);
            // Happens at most once while the runtime stays up. Without a scripting host, scripts
            // are kept as plain objects with no managed instance.
            if (isScript && scripting != nullptr && !scripting->IsRunning())
            {
                std::string message;
                if (monoManager == nullptr)
                {
                    parser.Fail("a " + className + " needs a MonoManager (with m_AssemblyNames) before it");
                    break;
                }
                if (!scripting->Start(*monoManager, message))
                {
                    parser.Fail(message);
                    break;
                }
            }
            object = currentFile->CreateObject(classID, pathID);
            if (object == nullptr)
            {
                parser.Fail("cannot make object " + pathText + " of class " + className);
                break;
            }
            // Kept because finishObject runs only when a later statement is reached, by which time
            // the reader may be on another line or in another file.
            objectLine = parser.Line();
            objectSource = parser.Source();
            // A MonoManager in the text takes the place of the given one from here on.
            if (classID == MonoManager::kClassID)
                monoManager = static_cast<MonoManager*>(object);
            if (!describeObject())
                break;
        }
        else
        {
            // The special words below hold only for the class they belong to. On another class the
            // same word is treated as a field name.
            if (object == nullptr)
            {
                parser.Fail("'" + keyword + "' outside an object");
                break;
            }
            // `compress` on an animation clip: its rotation curves are given
            // plain (m_RotationCurves) and written compressed.
            if (keyword == "compress" && dynamic_pptr_cast<AnimationClip>(object) != nullptr)
            {
                // Only noted here; finishObject sets the clip's flag after the fields are read,
                // since reading them would overwrite it.
                compressClip = true;
                if (!parser.AtLineEnd())
                {
                    parser.Fail("unexpected text after 'compress'");
                    break;
                }
                continue;
            }
            // `visibility ...` on a scene: its visibility data, baked once
            // every object is in (VisibilityBake.h).
            if (Duzad::Scene* scene = keyword == "visibility" ? dynamic_pptr_cast<Duzad::Scene>(object) : nullptr)
            {
                VisibilityRequest request;
                request.scene = scene;
                if (!ParseVisibility(parser, currentFile->GetPathName(), request))
                    break;
                visibility.push_back(request);
                continue;
            }
            // `source <file> [compression]` builds a mesh from a mesh source
            // file (MeshSourceFile.h), relative to the description.
            if (Mesh* mesh = keyword == "source" ? dynamic_pptr_cast<Mesh>(object) : nullptr)
            {
                // The level is optional and stays "0" when the line ends after the file name.
                std::string file, level = "0", message;
                if (!parser.Name(file) || (!parser.AtLineEnd() && !parser.Word(level)))
                    break;
                const std::string path = IsAbsolutePath(file) ? file : JoinPath(parser.Folder(), file);
                if (!BuildMeshFromSourceFile(*mesh, path, std::atoi(level.c_str()), message))
                {
                    parser.Fail(message);
                    break;
                }
                // The mesh was filled directly, so its values are taken up again. They replace
                // what was given earlier for this object, so fields meant to differ from the
                // source file go after this line.
                if (!describeObject())
                    break;
                if (!parser.AtLineEnd())
                {
                    parser.Fail("unexpected text after 'source'");
                    break;
                }
                continue;
            }
            // `swatch <width> <height> <r g b>...` gives a Texture2D its
            // pixels, one colour (each channel 0 to 1) a texel, row by row.
            if (Texture2D* texture = keyword == "swatch" ? dynamic_pptr_cast<Texture2D>(object) : nullptr)
            {
                (void)texture;
                std::string width, height;
                if (!parser.Word(width) || !parser.Word(height))
                    break;
                swatchWidth = std::atoi(width.c_str());
                swatchHeight = std::atoi(height.c_str());
                swatch.clear();
                // The limit of 256 keeps the count at 65536 texels or fewer, well inside int. A 2
                // by 1 swatch takes six numbers.
                bool good = swatchWidth > 0 && swatchHeight > 0 && swatchWidth <= 256 && swatchHeight <= 256;
                for (int i = 0; good && i < swatchWidth * swatchHeight; ++i)
                {
                    float c[3];
                    for (float& channel : c)
                    {
                        std::string word;
                        char* end = nullptr;
                        // Once good is false nothing more is read and end stays null; the test of
                        // good in front of *end keeps it from being dereferenced. The numbers must
                        // all stand on the swatch line.
                        good = good && !parser.AtLineEnd() && parser.Word(word);
                        channel = good ? std::strtof(word.c_str(), &end) : 0.0f;
                        good = good && *end == '\0' && channel >= 0.0f && channel <= 1.0f;
                    }
                    swatch.push_back(ColorRGBAf(c[0], c[1], c[2], 1.0f));
                }
                if (!good || !parser.AtLineEnd())
                {
                    swatch.clear();
                    parser.Fail("swatch needs: swatch <width> <height> and width times height colours <r> <g> <b>, "
                                "each 0 to 1");
                    break;
                }
                continue;
            }
            // `shape cabinet <buttons> stick|wheel` builds the hall's
            // cabinet mesh (BuiltinMeshes.h).
            if (Mesh* mesh = keyword == "shape" ? dynamic_pptr_cast<Mesh>(object) : nullptr)
            {
                std::string kind, count, control;
                if (!parser.Word(kind) || !parser.Word(count) || !parser.Word(control))
                    break;
                char* end = nullptr;
                const long buttons = std::strtol(count.c_str(), &end, 10);
                bool good = *end == '\0';
                // An optional `swatch <u v of the body> <of the trim> <of the caps>`.
                CabinetSwatch swatch;
                bool swatched = false;
                if (good && !parser.AtLineEnd())
                {
                    std::string word;
                    good = parser.Word(word) && word == "swatch";
                    float uv[6];
                    for (float& value : uv)
                    {
                        char* numberEnd = nullptr;
                        // The same pattern as for a texture swatch, without a range check: once
                        // one word fails, the rest are skipped and stay 0.
                        good = good && !parser.AtLineEnd() && parser.Word(word);
                        value = good ? std::strtof(word.c_str(), &numberEnd) : 0.0f;
                        good = good && *numberEnd == '\0';
                    }
                    swatch = {Vector2f(uv[0], uv[1]), Vector2f(uv[2], uv[3]), Vector2f(uv[4], uv[5])};
                    swatched = true;
                }
                MeshSource source;
                // The shape, the control and the numbers are judged together, so one message
                // explains the full form. MakeCabinetSource runs last, after the words have been
                // checked, and gets a null swatch when the line has none.
                if (kind != "cabinet" || !good || (control != "stick" && control != "wheel") ||
                    !MakeCabinetSource(int(buttons), control == "stick" ? kCabinetStick : kCabinetWheel, source,
                                       swatched ? &swatch : nullptr))
                {
                    parser.Fail("shape needs: shape cabinet <buttons 0 to 6> stick|wheel "
                                "[swatch <u> <v> <u> <v> <u> <v>]");
                    break;
                }
                FillMeshFromSource(*mesh, source);
                // As with source, the values now come from the built mesh, so fields given by hand
                // belong after the shape line.
                if (!describeObject())
                    break;
                if (!parser.AtLineEnd())
                {
                    parser.Fail("unexpected text after 'shape'");
                    break;
                }
                continue;
            }
            // An ordinary field. References without a file name point into the current file.
            Value given;
            if (!parser.ParseValue(given, currentFile->GetPathName()))
                break;
            // A picture's bytes are not pixels, so they must not be merged into the byte array. An
            // array of numbers for "image data" still goes through Merge.
            if (given.fromFile && keyword == "image data" && dynamic_pptr_cast<Texture2D>(object) != nullptr)
            {
                // Decoded once the texture's other fields are in.
                picture = std::move(given);
                if (!parser.AtLineEnd())
                {
                    parser.Fail("unexpected text after '" + keyword + "'");
                    break;
                }
                continue;
            }
            // A script's reference fields hold managed objects while the
            // build runs, so an object described later would be written as
            // null.
            if (MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(object))
                if (behaviour->GetInstance() != nullptr)
                    if (const int missing = FirstMissingReference(given))
                    {
                        // Turns the instance ID back into the path ID and file name the text uses,
                        // for the message. Components without an instance skip this check, so
                        // m_Script itself is not covered by it but by adoptScript.
                        int fileIndex = 0, pathID = 0;
                        GetPersistentManager().InstanceIDToFileIndexAndLocalID(missing, fileIndex, pathID);
                        parser.Fail("'" + keyword + "' refers to object " + std::to_string(pathID) +
                                    " of '" + GetPersistentManager().GetPathNameOfInstanceID(missing) +
                                    "', which is not described yet: a script's fields take objects described "
                                    "before the script component");
                        break;
                    }
            // Wrapped in a structure of one field, so that Merge looks up the name and reports
            // problems with a full path such as GameObject.m_Name.
            Value wrapper;
            wrapper.kind = Value::kStruct;
            wrapper.fields.emplace_back(keyword, std::move(given));
            if (!Merge(tree, current, wrapper, className, parser))
                break;
            // After the merge, because adoptScript reads the script's ID from current.
            if (keyword == "m_Script" && scripting != nullptr && scripting->IsRunning())
                if (MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(object))
                    if (!adoptScript(*behaviour, parser.Line()))
                        break;
        }
        if (!parser.error.empty())
            break;
        // Asked once the value is complete, so a list may span lines but nothing may follow its
        // closing bracket.
        if (!parser.AtLineEnd())
        {
            parser.Fail("unexpected text after '" + keyword + "'");
            break;
        }
    }
    // The last object has no later statement to end it. After a failure it stays unfinished.
    if (parser.error.empty())
        finishObject();
    // The last object is complete by now. The test of parser.error stops baking after the first
    // failure; without bakeVisibility the lines are still parsed and checked, only not baked.
    for (const VisibilityRequest& request : visibility)
    {
        std::string message;
        if (bakeVisibility && parser.error.empty() && !BakeSceneVisibility(request, message))
            parser.FailAt(request.line, "visibility: " + message);
    }
    // Nothing is written unless the whole description succeeded, so a bad line in the last file
    // also keeps the first from being written.
    bool written = parser.error.empty();
    if (!written)
        error = parser.error;
    // Stops at the first file that fails; files written before it stay on disk.
    for (size_t i = 0; written && i < files.size(); ++i)
        if (files[i].owned != nullptr && !files[i].writer->WriteTo(JoinPath(outputFolder, files[i].writer->GetPathName())))
        {
            error = "could not write " + files[i].writer->GetPathName();
            written = false;
        }
    // The last files first: script components before the MonoManager.
    while (!files.empty())
        files.pop_back();
    return written;
}
} // namespace

bool BuildPlayerDataFromText(const std::string& text, const std::string& sourceName,
                             const std::string& outputFolder, std::string& error, PlayerDataScripting* scripting,
                             bool bakeVisibility)
{
    // With no given writer, the text must open its own files, and their objects are destroyed
    // before this returns.
    return Describe(text, sourceName, outputFolder, error, scripting, nullptr, nullptr, bakeVisibility);
}

bool DescribeObjectsInto(PlayerDataWriter& writer, const std::string& text, const std::string& sourceName,
                         MonoManager& manager, PlayerDataScripting& scripting, std::string& error)
{
    // The output folder is empty because this path writes nothing. The objects stay in the
    // caller's writer, and after a failure that includes those made before the bad line.
    return Describe(text, sourceName, std::string(), error, &scripting, &writer, &manager, true);
}
