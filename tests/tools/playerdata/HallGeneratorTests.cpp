// The hall generator's text from the demo's and the fixture's stop layouts,
// and the layouts it refuses.
#include "tools/playerdata/HallGenerator.h"

#include "tools/playerdata/BuiltinFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string Source(const std::string& relative)
{
    const char* root = std::getenv("DUZAD_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/" + relative;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> All(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

// A layout of 18 stops on the x axis, 4 apart, each facing -z, with the
// given extra lines at the end.
std::string Layout(const std::string& extra, const std::string& names = "data/hall/names.json")
{
    std::string text = "names \"" + Source(names) + "\"\nlevel mainData\nids 5000\npath 30 rig @41\n";
    for (int i = 0; i < 18; ++i)
        text += "stop " + std::to_string(i) + "\n    at " + std::to_string(4 * i) +
                " 0 0\n    camera 0 1.5 -3\n    lookat 0 1.5 0\n";
    return text + extra;
}
} // namespace

// Each layout gives 18 clips key(i) + separator + key(i + 1 mod 18) on the
// camera path, 18 named stops with their markers and a trigger zone each,
// and the clips start at one stop's view and end at the next one's.
TEST(HallGenerator, TheLayoutsGiveTheRingOfClipsAndStops)
{
    for (const char* layout : {"data/hall/stops.txt", "tests/data/hall/stops.txt"})
    {
        SCOPED_TRACE(layout);
        std::string out, error;
        ASSERT_TRUE(GenerateHallDescription(ReadText(Source(layout)), Source(layout), out, error)) << error;
        const std::vector<std::string> clips = All(out, "AnimationClip\n    m_Name \"([^\"]+_to_[^\"]+)\"");
        ASSERT_EQ(clips.size(), 18u);
        EXPECT_EQ(clips[0], "CabinetCruzell_to_Hoop");
        EXPECT_EQ(clips[7], "CabinetTromplex_to_CabinetFrothbar");
        EXPECT_EQ(clips[17], "Media_to_CabinetCruzell") << "the ring closes";
        const std::vector<std::string> stops = All(out, "GameObject\n    m_Component \\[[^\n]*\\]\n    m_Name \"(Cabinet[A-Za-z0-9]+|Station(?!Part|Popup)[A-Za-z]+|MediaWall)\"");
        ASSERT_EQ(stops.size(), 18u);
        EXPECT_EQ(stops[8], "CabinetFrothbar");
        EXPECT_EQ(stops[17], "MediaWall");
        EXPECT_EQ(All(out, "m_Name \"(TriggerZone)\"").size(), 18u);
        EXPECT_EQ(All(out, "m_Name \"(CameraMarker)\"").size(), 18u);
        EXPECT_EQ(All(out, "m_Name \"(PivotMarker)\"").size(), 2u);
        EXPECT_EQ(All(out, "(profile 1)\n").size(), 1u) << "stop 8's camera marker";
        EXPECT_NE(out.find("m_Name \"CameraPath\""), std::string::npos);
        const std::vector<std::string> rig = All(ReadText(Source(layout)), "\npath 30 rig (@[0-9]+)\n");
        ASSERT_EQ(rig.size(), 1u);
        EXPECT_NE(out.find("m_Children [ " + rig[0] + " ]"), std::string::npos) << "the rig hangs under the path";
        // Stop 0 stands at (0, 0, 8) turned by 180 degrees: its camera 2.5 in
        // front of it towards the centre, at (0, 1.6, 5.5); the clip into
        // stop 0 (the 18th) ends there and the first starts there.
        // (The level's part of the text: the screens' file may hold clips of its own.)
        const std::string level = out.substr(0, out.find("\nfile ", out.find("\nfile ") + 1));
        const std::vector<std::string> ends = All(level, "time [0-9.]+ value (\\{x [^}]*\\}) inSlope \\{x 0 y 0 z 0\\}");
        ASSERT_EQ(ends.size(), 36u);
        EXPECT_TRUE(std::regex_match(ends[0], std::regex("\\{x -?[0-9.]+e-0[78] y 1.60000002 z 5.5\\}"))) << ends[0];
        EXPECT_EQ(ends[35], ends[0]);
        EXPECT_EQ(ends[1], ends[2]) << "a clip starts where the one before it ends";
    }
}

// The fixture's screens: one button object per button line, with its
// handler described before the button that invokes it.
TEST(HallGenerator, ScreensHoldTheirButtonsAndGroups)
{
    const std::string layout = Source("tests/data/hall/stops.txt");
    std::string out, error;
    ASSERT_TRUE(GenerateHallDescription(ReadText(layout), layout, out, error)) << error;
    EXPECT_EQ(All(out, "m_Name \"(PreviousStopButton)\"").size(), 2u) << "the group serves both hall screens";
    const size_t title = out.find("object 200 GameObject");
    ASSERT_NE(title, std::string::npos);
    std::smatch match;
    const std::string fromTitle = out.substr(title);
    ASSERT_TRUE(std::regex_search(fromTitle, match,
        std::regex("object ([0-9]+) MonoBehaviour\n[^\n]*\n[^\n]*\n    m_Script @\"sharedassets0.assets\":955\n[^\n]*\n"
                   "object [0-9]+ MonoBehaviour\n[^\n]*\n[^\n]*\n    m_Script @\"sharedassets0.assets\":905\n"
                   "[^\n]*\n    width 200\n    height 120\n    scriptWithMethodToInvoke @([0-9]+)\n"
                   "    methodToInvoke \"GoToMainMenu\"\n")));
    EXPECT_EQ(match[1].str(), match[2].str());
    EXPECT_NE(out.find("file sharedassets0.assets\n"), std::string::npos);
}

// The demo's texts: a button's label is a SpriteText child its control
// refers to, described before the control; a screen's own labels come first
// among its children; an area takes taps without being drawn; each signed
// stop's sign faces its camera (the air-hockey stops 14 and 16 have none).
TEST(HallGenerator, TextsAreSpriteTextsAndAreasAreNotDrawn)
{
    const std::string layout = Source("data/hall/stops.txt");
    std::string out, error;
    ASSERT_TRUE(GenerateHallDescription(ReadText(layout), layout, out, error)) << error;
    EXPECT_EQ(All(out, "m_Name \"(Sign)\"").size(), 16u);
    EXPECT_EQ(All(out, "m_Name \"Sign\"\n    m_Layer (0)\n").size(), 16u) << "signs stand in the hall's layer";
    // A sign's transform, right after its game object, is turned half round
    // (a quaternion with y = 1).
    EXPECT_EQ(All(out, "m_Name \"Sign\"\n[^\n]*\n[^\n]*\n[^\n]*\n[^\n]*\n    m_LocalPosition [^\n]*\n"
                       "    m_LocalRotation \\{x 0 y (1) z 0 w [^\n]*\\}").size(), 16u);

    std::smatch match;
    ASSERT_TRUE(std::regex_search(out, match, std::regex("m_Component \\[([^\n]*)\\]\n    m_Name \"StartButton\"")));
    EXPECT_EQ(match[1].str().find("first 23 "), std::string::npos) << "the title's area draws nothing";

    // MenuItem0: its "Label" child shows the text, and its control names it.
    const size_t item = out.find("m_Name \"MenuItem0\"");
    ASSERT_NE(item, std::string::npos);
    const std::string fromItem = out.substr(item);
    ASSERT_TRUE(std::regex_search(fromItem, match,
        std::regex("object ([0-9]+) MonoBehaviour\n[^\n]*\n[^\n]*\n    m_Script @\"sharedassets0.assets\":959\n[^\n]*\n"
                   "    text \"Enter the Hall\"\n")));
    const std::string label = match[1].str();
    ASSERT_TRUE(std::regex_search(fromItem, match, std::regex("methodToInvoke \"EnterHall\"\n    spriteText @([0-9]+)\n")));
    EXPECT_EQ(match[1].str(), label);
    EXPECT_LT(fromItem.find("object " + label + " "), fromItem.find("methodToInvoke \"EnterHall\""));

    // The main menu's children: its heading before its buttons.
    const size_t menu = out.find("object 211 Transform\n");
    ASSERT_NE(menu, std::string::npos);
    const std::string menuTransform = out.substr(menu, out.find("\nobject ", menu + 1) - menu);
    ASSERT_TRUE(std::regex_search(menuTransform, match, std::regex("    m_Children \\[ @([0-9]+) ")));
    const size_t heading = out.find("m_Name \"MenuTitle\"");
    ASSERT_NE(heading, std::string::npos);
    const std::string headingObject = out.substr(0, heading);
    EXPECT_NE(headingObject.rfind("second @" + match[1].str() + "}"), std::string::npos) << "the heading is the first child";
}

// The object described as "object <id> <class>", up to the next object.
std::string ObjectText(const std::string& out, int id, const char* type)
{
    const std::string head = "object " + std::to_string(id) + " " + type + "\n";
    const size_t at = out.find(head);
    if (at == std::string::npos)
        return "";
    const size_t end = out.find("\nobject ", at + 1);
    return out.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
}

// The object whose m_GameObject is the game object named name (its
// GameObject's components, by class, in order).
std::string ComponentOf(const std::string& out, const std::string& name, const char* type)
{
    const size_t named = out.find("    m_Name \"" + name + "\"\n");
    if (named == std::string::npos)
        return "";
    const size_t head = out.rfind("object ", named);
    const int go = std::stoi(out.substr(head + 7));
    const std::string owner = "    m_GameObject @" + std::to_string(go) + "\n";
    for (size_t at = out.find(owner); at != std::string::npos; at = out.find(owner, at + 1))
    {
        const size_t start = out.rfind("\nobject ", at) + 1;
        const std::string line = out.substr(start, out.find('\n', start) - start);
        if (line.size() > std::strlen(type) && line.compare(line.size() - std::strlen(type), std::strlen(type), type) == 0)
            return out.substr(start, out.find("\nobject ", at) - start + 1);
    }
    return "";
}

// A screen's children carry script components with their fields (a field's
// list may run over lines), a row prefab is one button with its own control,
// handler, text place and scale, an area row has no handler and draws
// nothing, a panel is a drawn sprite, a held scale is an Animation of the
// root, and the include is read where the screens start.
TEST(HallGenerator, ScreensTakeScriptsRowsPanelsAndAHeldScale)
{
    const std::string layout = Layout(
        "screens sharedassets0.assets\nbutton-script @1\nhandler-script @2\nlabel-script @3\nlabel-material @4\n"
        "button-material @12\nsprite-script @5\ninclude \"screens.txt\"\n"
        "row 300 \"Row\" GoToHall 100 20 \"Go\"\n    text-size 0.4\n    text-left -40\n    scale 0.5 0.5 0.5\n"
        "    handler @6\n    field note 1\n    control @7\n    field invokeOnTap true\n"
        "row-area 310 \"Spacer\" - 100 6\n    control @13\n"
        "screen 320 \"List\" at 1000 0 0\n    script @8\n    field entries [\n        {text \"a ]\" size 1}\n"
        "        {text \"b\" size 1}\n    ]\n    hold-scale 0.25 0.25 0.25\n"
        "    label Heading \"Title\" -10 10 0.7\n    field color {r 1 g 0 b 0 a 1}\n"
        "    object Holder 0 -10\n    script @9\n    field itemPrefab @300\n"
        "    panel Backdrop 0 0 300 170 @10 85\n"
        "    button Back GoBackAndLog 0 -70 60 16 \"Back\"\n    material @11\n");
    std::string out, error;
    ASSERT_TRUE(GenerateHallDescription(layout, "layout.txt", out, error)) << error;

    const size_t file = out.find("file sharedassets0.assets\ninclude \"screens.txt\"\n");
    ASSERT_NE(file, std::string::npos);
    EXPECT_LT(file, out.find("object 300 GameObject")) << "the include comes before the screens";

    // The row: its own control (with the control's fields after the kit's)
    // and handler (with its field), its text left at -40 and 0.4 high, half size.
    const std::string row = ObjectText(out, 300, "GameObject");
    EXPECT_NE(row.find("{first 23 "), std::string::npos) << row;
    const std::string control = ComponentOf(out, "Row", "MonoBehaviour");
    EXPECT_NE(control.find("    m_Script @6\n    m_Name \"\"\n    note 1\n"), std::string::npos) << control;
    EXPECT_NE(out.find("    m_Script @7\n    m_Name \"\"\n    width 100\n    height 20\n"), std::string::npos);
    EXPECT_NE(out.find("    methodToInvoke \"GoToHall\"\n    spriteText @"), std::string::npos);
    EXPECT_NE(out.find("    invokeOnTap true\n"), std::string::npos);
    EXPECT_NE(ObjectText(out, 301, "Transform").find("m_LocalScale {x 0.5 y 0.5 z 0.5}"), std::string::npos);
    EXPECT_NE(out.find("m_LocalPosition {x -40 y -2.4000001 z -1}"), std::string::npos);
    EXPECT_NE(out.find("    text \"Go\"\n    characterSize 0.400000006\n"), std::string::npos);

    // The area row: no handler, no method's script, nothing drawn.
    const std::string spacer = ObjectText(out, 310, "GameObject");
    EXPECT_EQ(spacer.find("{first 23 "), std::string::npos) << spacer;
    EXPECT_EQ(std::count(spacer.begin(), spacer.end(), '{'), 3) << "a transform, a box and one script: " << spacer;
    EXPECT_NE(out.find("    m_Script @13\n    m_Name \"\"\n    width 100\n    height 6\n    methodToInvoke \"\"\n"),
              std::string::npos);

    // The screen's root: the Animation holding its scale, then its script
    // with the list as written over four lines.
    const std::string root = ObjectText(out, 320, "GameObject");
    EXPECT_NE(root.find("{first 111 "), std::string::npos) << root;
    const std::string animation = ComponentOf(out, "List", "Animation");
    EXPECT_NE(animation.find("m_PlayAutomatically true"), std::string::npos) << animation;
    EXPECT_NE(out.find("m_ScaleCurves [ { path \"\" curve { m_Curve [\n        { time 0 value {x 0.25 y 0.25 z 0.25}"),
              std::string::npos);
    EXPECT_NE(out.find("    m_Script @8\n    m_Name \"\"\n    entries [         {text \"a ]\" size 1}         "
                       "{text \"b\" size 1}     ]\n"),
              std::string::npos);

    // The label's further field, the object's script, the panel's sprite
    // and the button's own material.
    EXPECT_NE(ComponentOf(out, "Heading", "MonoBehaviour").find("    characterSize 0.699999988\n    color {r 1 g 0 b 0 a 1}\n"),
              std::string::npos);
    EXPECT_NE(ComponentOf(out, "Holder", "MonoBehaviour").find("    m_Script @9\n    m_Name \"\"\n    itemPrefab @300\n"),
              std::string::npos);
    EXPECT_NE(ComponentOf(out, "Holder", "Transform").find("m_LocalPosition {x 0 y -10 z 0}"), std::string::npos);
    const std::string sprite = ComponentOf(out, "Backdrop", "MonoBehaviour");
    EXPECT_NE(sprite.find("    m_Script @5\n    m_Name \"\"\n    width 300\n    height 170\n"), std::string::npos) << sprite;
    EXPECT_NE(ComponentOf(out, "Backdrop", "MeshRenderer").find("m_Materials [@10]"), std::string::npos);
    EXPECT_NE(ComponentOf(out, "Backdrop", "Transform").find("z 85}"), std::string::npos);
    EXPECT_EQ(ComponentOf(out, "Backdrop", "BoxCollider"), "") << "a panel takes no touches";
    EXPECT_NE(ComponentOf(out, "Back", "MeshRenderer").find("m_Materials [@11]"), std::string::npos);
    EXPECT_NE(ComponentOf(out, "Row", "MeshRenderer").find("m_Materials [@12]"), std::string::npos);
}

TEST(HallGenerator, RefusesBadLayoutsWithTheirLine)
{
    struct Row
    {
        std::string layout;
        const char* error; // the message after "<path>:"
    };
    const std::string full = Layout("");
    const std::string kScreens = "screens sharedassets0.assets\nbutton-script @1\nhandler-script @2\nlabel-script @3\n"
                                 "label-material @4\nsprite-script @5\n";
    const std::string kCabinets = "cabinet-shader @7\ncabinet-screen @8\n";
    const char* kCabinetUsage =
        "28: cabinet needs: cabinet \"<title>\" <buttons 0 to 6> stick|wheel <r> <g> <b> (each 0 to 1) [name \"<name>\"]";
    const Row rows[] = {
        {Layout("stop 3\n"), "77: stop 3 is given twice"},
        {full.substr(0, full.find("stop 17")), "72: stop 17 is missing"},
        {Layout("jump 3\n"), "77: unknown statement \"jump\""},
        {Layout("stop 18\n"), "77: stop needs an index from 0 to 17"},
        {Layout(""), ""},
        {std::regex_replace(full, std::regex("stop 5\n"), "stop 5\n    profile 2\n"),
         "26: a profile needs the marker-script line before it"},
        {std::regex_replace(full, std::regex("stop 5\n"), "stop 5\n    field gameId \"x\"\n"),
         "26: field needs a script before it and: field <name> <value>"},
        {Layout("screen 200 \"T\" at 0 0 0\n    button B GoToHall 0 0 10 10\n"),
         "78: screens need the screens, button-script and handler-script lines"},
        {Layout("screen 200 \"T\" at 0 0 0\n    use nothing\n"), "78: use needs the name of a group given before"},
        {Layout("screens sharedassets0.assets\nbutton-script @1\nhandler-script @2\nscreen 200 \"T\" at 0 0 0\n"
                "    label L \"x\" 0 0 1\n"),
         "81: labels need the label-script and label-material lines"},
        {Layout("screen 200 \"T\" at 0 0 0\n    area A GoToHall 0 0 10 10 \"x\"\n"),
         "78: area needs: area <name> <method> <x> <y> <width> <height>"},
        {Layout("screen 200 \"T\" at 0 0 0\n    label L \"x\" 0 0\n"), "78: label needs: label <name> \"<text>\" <x> <y> <size>"},
        {std::regex_replace(full, std::regex("stop 5\n"), "stop 5\n    sign \"x\" 0 1 0\n"),
         "26: sign needs: sign \"<text>\" <x> <y> <z> <size>"},
        {std::regex_replace(full, std::regex("camera 0 1.5 -3\n"), "camera 0 1.5\n"), "7: camera needs three coordinates"},
        {Layout("", "data/hall/no-such-names.json"), ""},
        {std::regex_replace(full, std::regex("stop 5\n"), "stop 5\n    id 0\n"), "26: id needs a positive path ID"},
        {Layout(kScreens + "screen 200 \"T\" at 0 0 0\n    object O 1\n"), "84: object needs: object <name> <x> <y> [<z>]"},
        {Layout("screens sharedassets0.assets\nbutton-script @1\nhandler-script @2\nscreen 200 \"T\" at 0 0 0\n"
                "    panel P 0 0 10 10 @9\n"),
         "81: a panel needs the sprite-script line before it"},
        {Layout(kScreens + "screen 200 \"T\" at 0 0 0\n    script @9\n    field entries [\n        {text \"a\"}\n"),
         "85: unbalanced brackets"},
        {Layout(kScreens + "screen 200 \"T\" at 0 0 0\n    button B GoToHall 0 0 10 10\n    text-size 0.5\n"),
         "85: text-size needs a button with a text before it and one number"},
        {Layout(kScreens + "screen 200 \"T\" at 0 0 0\n    area A GoToHall 0 0 10 10\n    material @9\n"),
         "85: material needs a drawn button before it and one reference"},
        {Layout(kScreens + "screen 200 \"T\" at 0 0 0\n    label L \"x\" 0 0 1\n    handler @9\n"),
         "85: handler needs a button before it and one reference"},
        {Layout(kScreens + "screen 200 \"T\" at 0 0 0\n    hold-scale 1 1\n"), "84: hold-scale needs: hold-scale <x> <y> <z>"},
        {Layout(kScreens + "group G\n    under\n"), "84: under needs: under <name> (or under - for the screen's root)"},
        {Layout(kScreens + "row 300 \"R\" GoToHall 10\n"),
         "83: row needs: row <id> \"<name>\" <method> <width> <height> [\"<text>\"]"},
        {Layout(kScreens + "screen 200 \"T\" at 0 0 0\n    button B GoToHall 0 0 10 10\n    inactive now\n"),
         "85: inactive needs a button before it and nothing after it"},
        {Layout(kScreens + "screen 200 \"T\" at 0 0 0\n    label L \"x\" 0 0 1\n    inactive\n"),
         "85: inactive needs a button before it and nothing after it"},
        // A cabinet: its button count, control, colour and the materials it needs.
        {std::regex_replace(full, std::regex("stop 5\n"), "stop 5\n    cabinet \"P\" 1 stick 1 1 1\n"),
         "26: a cabinet needs the cabinet-shader and cabinet-screen lines before it"},
        {kCabinets + std::regex_replace(full, std::regex("stop 5\n"), "stop 5\n    cabinet \"P\" 7 stick 1 1 1\n"),
         kCabinetUsage},
        {kCabinets + std::regex_replace(full, std::regex("stop 5\n"), "stop 5\n    cabinet \"P\" 2 pedal 1 1 1\n"),
         kCabinetUsage},
        {kCabinets + std::regex_replace(full, std::regex("stop 5\n"), "stop 5\n    cabinet \"P\" 2 stick 1 1.5 1\n"),
         kCabinetUsage},
        {kCabinets + std::regex_replace(full, std::regex("stop 5\n"), "stop 5\n    cabinet \"P\" 2 stick 1 1\n"),
         kCabinetUsage},
        {kCabinets + std::regex_replace(full, std::regex("stop 5\n"), "stop 5\n    cabinet \"P\" 2 stick 1 1 1 name\n"),
         kCabinetUsage},
        {kCabinets + std::regex_replace(full, std::regex("stop 5\n"),
                                        "stop 5\n    cabinet \"P\" 2 stick 1 1 1\n    cabinet \"Q\" 2 stick 1 1 1\n"),
         "29: a stop has one cabinet"},
        {kCabinets + std::regex_replace(full, std::regex("stop 5\n"), "stop 5\n    cabinet \"P\" 0 wheel 0 0 0\n"),
         "79: labels need the label-script and label-material lines"},
    };
    for (const Row& row : rows)
    {
        std::string out, error;
        const bool generated = GenerateHallDescription(row.layout, "layout.txt", out, error);
        if (row.error[0] == '\0' && row.layout.find("no-such") == std::string::npos)
        {
            EXPECT_TRUE(generated) << error;
            continue;
        }
        EXPECT_FALSE(generated) << row.layout;
        if (row.layout.find("no-such") != std::string::npos)
            EXPECT_NE(error.find("cannot read the constants file"), std::string::npos) << error;
        else
            EXPECT_EQ(error, std::string("layout.txt:") + row.error) << row.layout;
    }
}

// The buttons after an "under" line hang under an empty child of that
// name, one per screen that uses the group, at the screen's origin; the
// others, and those after "under -", stay under the screen's root.
TEST(HallGenerator, ButtonsUnderANamedChildHangUnderItOnEachScreen)
{
    const std::string layout =
        Layout("screens sharedassets0.assets\nbutton-script @1\nhandler-script @2\n"
               "group G\n    button A GoToHall 0 0 10 10\n    under Aside\n    button B GoToHall 20 0 10 10\n"
               "    area C GoToHall 40 0 10 10\n    under -\n    button D GoToHall 60 0 10 10\n"
               "screen 200 \"One\" at 0 0 0\n    use G\n    under Aside\n    button E GoToHall 80 0 10 10\n"
               "screen 300 \"Two\" at 0 0 0\n    use G\n");
    std::string out, error;
    ASSERT_TRUE(GenerateHallDescription(layout, "layout.txt", out, error)) << error;
    // Each object's transform: "object <t> Transform\n    m_GameObject @<go>" and the
    // game object's name.
    auto transformOf = [&](const std::string& from, const std::string& name) {
        const std::vector<std::string> go = All(from, "object ([0-9]+) GameObject\n[^\n]*\n    m_Name \"" + name + "\"");
        if (go.empty())
            return std::string();
        const std::vector<std::string> tf = All(from, "object ([0-9]+) Transform\n    m_GameObject @" + go[0] + "\n");
        return tf.empty() ? std::string() : tf[0];
    };
    auto fatherOf = [&](const std::string& from, const std::string& tf) {
        const std::vector<std::string> father =
            All(from, "object " + tf + " Transform\n(?:    [^\n]*\n)*?    m_Father @([0-9]+)\n");
        return father.empty() ? std::string() : father[0];
    };
    EXPECT_EQ(All(out, "m_Name \"(Aside)\"").size(), 2u) << "one child a screen";
    for (const char* screen : {"object 200 GameObject", "object 300 GameObject"})
    {
        SCOPED_TRACE(screen);
        const size_t at = out.find(screen);
        ASSERT_NE(at, std::string::npos);
        const size_t end = out.find(screen[7] == '2' ? "object 300 GameObject" : "\nfile ", at);
        const std::string part = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::string root = screen[7] == '2' ? "201" : "301";
        const std::string aside = transformOf(part, "Aside");
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(fatherOf(part, aside), root);
        EXPECT_NE(part.find("object " + aside + " Transform\n    m_GameObject @"), std::string::npos);
        EXPECT_TRUE(std::regex_search(part, std::regex("object " + aside + " Transform\n[^\n]*\n    m_LocalPosition \\{x 0 y 0 z 0\\}")));
        EXPECT_EQ(fatherOf(part, transformOf(part, "B")), aside);
        EXPECT_EQ(fatherOf(part, transformOf(part, "C")), aside);
        EXPECT_EQ(fatherOf(part, transformOf(part, "A")), root);
        EXPECT_EQ(fatherOf(part, transformOf(part, "D")), root) << "under - ends it";
    }
    // The screen's own line after the group: its button joins the same child.
    const std::string one = out.substr(out.find("object 200 GameObject"), out.find("object 300 GameObject") - out.find("object 200 GameObject"));
    EXPECT_EQ(fatherOf(one, transformOf(one, "E")), transformOf(one, "Aside"));
}

// A stop given its own path IDs keeps them, so that a hand-written
// description can hang objects under its transform; the others still count.
TEST(HallGenerator, AStopWithItsOwnIdsKeepsThem)
{
    const std::string layout = std::regex_replace(Layout(""), std::regex("stop 5\n"), "stop 5\n    id 9000\n");
    std::string out, error;
    ASSERT_TRUE(GenerateHallDescription(layout, "layout.txt", out, error)) << error;
    EXPECT_NE(out.find("object 9000 GameObject\n    m_Component [ {first 4 second @9001} ]\n    m_Name \"CabinetPlumora\""),
              std::string::npos);
    EXPECT_NE(out.find("object 9001 Transform\n    m_GameObject @9000\n"), std::string::npos);
    // The stop's markers hang under the given transform.
    EXPECT_EQ(All(out, "m_Father @(9001)\n").size(), 3u) << "camera, look-at and trigger zone";
    EXPECT_EQ(All(out, "object (9002) ").size(), 0u) << "the given IDs are not counted";
}

// A stop's own zone line sizes its trigger zone; the others keep the
// layout's.
TEST(HallGenerator, AStopsOwnZoneSizesOnlyItsTriggerZone)
{
    const std::string layout =
        std::regex_replace(Layout(""), std::regex("stop 5\n"), "stop 5\n    zone 2.5 4 4.5\n");
    std::string out, error;
    ASSERT_TRUE(GenerateHallDescription("zone 1 2 3\n" + layout, "layout.txt", out, error)) << error;
    EXPECT_EQ(All(out, "m_Size (\\{x 2.5 y 4 z 4.5\\})\n    m_IsTrigger true").size(), 1u);
    EXPECT_EQ(All(out, "m_Size (\\{x 1 y 2 z 3\\})\n    m_IsTrigger true").size(), 17u);
    // Every zone lies on the layer that ray casts leave out by default.
    EXPECT_EQ(All(out, "m_Name \"TriggerZone\"\n    m_Layer (2)\n").size(), 18u);
    const std::string bad =
        std::regex_replace(Layout(""), std::regex("stop 5\n"), "stop 5\n    zone 2.5 4\n");
    EXPECT_FALSE(GenerateHallDescription(bad, "layout.txt", out, error));
    EXPECT_NE(error.find("zone needs three sizes"), std::string::npos) << error;
}

// A cabinet stop: the stop hangs unturned under a pivot root that has its
// place and turn (the cabinet object turns its parent); its body draws the
// shared mesh of its control panel under its own colour, the shared trim
// and controls and the layout's screen material; its title sits on the
// marquee, shrunk to fit a long one.
TEST(HallGenerator, ACabinetHangsUnderItsPivotWithItsModelledBody)
{
    std::string layout = "cabinet-shader @7\ncabinet-screen @8\nlabel-script @3\nlabel-material @4\n" +
                         Layout("");
    layout = std::regex_replace(layout, std::regex("stop 5\n    at 20 0 0\n"),
                                "stop 5\n    at 20 0 0 yaw 90\n    id 9000\n"
                                "    cabinet \"Plum\" 2 stick 0.5 0.25 1 name \"Shown\"\n");
    layout = std::regex_replace(layout, std::regex("stop 6\n"),
                                "stop 6\n    cabinet \"A Much Longer Title\" 2 stick 0.1 0.2 0.3\n");
    layout = std::regex_replace(layout, std::regex("stop 7\n"), "stop 7\n    cabinet \"W\" 2 wheel 0 0 0\n");
    std::string out, error;
    ASSERT_TRUE(GenerateHallDescription(layout, "layout.txt", out, error)) << error;

    // The stop keeps its name and children; its transform sits at the
    // pivot's origin, and the pivot is a root at the stop's place.
    std::smatch stop;
    ASSERT_TRUE(std::regex_search(out, stop, std::regex("object 9001 Transform\n    m_GameObject @9000\n    m_LocalPosition "
                                                        "\\{x 0 y 0 z 0\\}\n    m_LocalRotation \\{x 0 y 0 z 0 w 1\\}\n"
                                                        "    m_LocalScale \\{x 1 y 1 z 1\\}\n    m_Father @([0-9]+)\n")))
        << "the stop under its pivot";
    const std::string pivot = stop[1].str();
    std::smatch root;
    ASSERT_TRUE(std::regex_search(out, root, std::regex("object " + pivot + " Transform\n    m_GameObject @([0-9]+)\n"
                                                        "    m_LocalPosition \\{x 20 y 0 z 0\\}\n    m_LocalRotation "
                                                        "\\{x 0 y 0.70710[0-9]* z 0 w 0.70710[0-9]*\\}\n"
                                                        "    m_LocalScale \\{x 1 y 1 z 1\\}\n    m_Children \\[ @9001 \\]\n")));
    EXPECT_EQ(root.str().find("m_Father"), std::string::npos) << "the pivot is a root";
    EXPECT_NE(out.find("object " + root[1].str() + " GameObject\n    m_Component [ {first 4 second @" + pivot +
                       "} ]\n    m_Name \"CabinetPlumora Pivot\""),
              std::string::npos);
    EXPECT_EQ(All(out, "m_Name \"(Cabinet[A-Za-z]+ Pivot)\"").size(), 3u) << "only the cabinets have pivots";

    // One swatch texture: a row for each cabinet in the stops' order, its
    // body's colour, then the trim's and the controls' (the same in every
    // row); one material on it for all the cabinets.
    const std::vector<std::string> swatch = All(out, "\n    swatch 4 4 ([0-9. e-]+)\n");
    ASSERT_EQ(swatch.size(), 1u);
    std::vector<float> texels;
    {
        std::istringstream in(swatch[0]);
        float value;
        while (in >> value)
            texels.push_back(value);
    }
    ASSERT_EQ(texels.size(), 4u * 4u * 3u);
    const float bodies[3][3] = {{0.5f, 0.25f, 1.0f}, {0.1f, 0.2f, 0.3f}, {0, 0, 0}};
    for (size_t row = 0; row < 4; ++row)
    {
        const float* texel = &texels[row * 12];
        if (row < 3)
            for (size_t c = 0; c < 3; ++c)
                EXPECT_FLOAT_EQ(texel[c], bodies[row][c]) << "row " << row;
        for (size_t c = 0; c < 6; ++c)
            EXPECT_FLOAT_EQ(texel[3 + c], texels[3 + c]) << "row " << row << ": the trim and the controls";
    }
    EXPECT_NE(texels[3], texels[6]) << "the trim and the controls differ";
    const std::vector<std::string> material = All(out, "object ([0-9]+) Material\n    m_Name \"Cabinet Swatch\"\n"
                                                       "    m_Shader @7\n");
    ASSERT_EQ(material.size(), 1u);
    // A mesh for each cabinet, its UVs on the texels of its row (the
    // middles of the row's first three texels).
    EXPECT_EQ(All(out, "\n    shape (cabinet 2 stick swatch 0.125 0.125 0.375 0.125 0.625 0.125)\n").size(), 1u);
    EXPECT_EQ(All(out, "\n    shape (cabinet 2 stick swatch 0.125 0.375 0.375 0.375 0.625 0.375)\n").size(), 1u);
    EXPECT_EQ(All(out, "\n    shape (cabinet 2 wheel swatch 0.125 0.625 0.375 0.625 0.625 0.625)\n").size(), 1u);
    const std::vector<std::string> names = All(out, "m_Name \"(Shown|Body)\"\n");
    EXPECT_EQ(names, (std::vector<std::string>{"Shown", "Body", "Body"}));
    EXPECT_EQ(All(out, "m_Materials \\[(@" + material[0] + " @8)\\]").size(), 3u)
        << "every cabinet draws with the swatch's material and the screen's";
    EXPECT_EQ(All(out, "m_Size \\{x 0.800000012 y 1.85000002 z 0.800000012\\}\n    m_IsTrigger false\n    m_Center "
                       "(\\{x 0 y 0.925000012 z 0.0500000007\\})")
                  .size(),
              3u)
        << "each body's box encloses its cabinet";

    // The titles on the marquees: the short one at the largest size, the
    // long one smaller.
    const std::vector<std::string> signs = All(out, "text \"(Plum|A Much Longer Title)\"\n    characterSize [0-9.e-]+\n");
    EXPECT_EQ(signs, (std::vector<std::string>{"Plum", "A Much Longer Title"}));
    const std::vector<std::string> sizes =
        All(out, "text \"(?:Plum|A Much Longer Title)\"\n    characterSize ([0-9.e-]+)\n");
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_FLOAT_EQ(std::strtof(sizes[0].c_str(), nullptr), 0.009f);
    EXPECT_LT(std::strtof(sizes[1].c_str(), nullptr), 0.009f);
    EXPECT_LE(BuiltinTextWidth("A Much Longer Title") * std::strtof(sizes[1].c_str(), nullptr), 0.72f * 0.9f + 1e-4f)
        << "the long title fits the marquee";
}

// A button with "-" for its method has no handler and invokes nothing (its
// own script acts); an inactive one starts inactive, its label under it.
TEST(HallGenerator, AButtonWithoutAMethodCanStartInactive)
{
    const std::string layout =
        Layout("screens sharedassets0.assets\nbutton-script @1\nhandler-script @2\nlabel-script @3\n"
               "label-material @4\nscreen 200 \"T\" at 0 0 0\n    button Held - 0 0 10 10 \"Hold\"\n    inactive\n"
               "    script @9\n    button Tap GoToHall 20 0 10 10\n");
    std::string out, error;
    ASSERT_TRUE(GenerateHallDescription(layout, "layout.txt", out, error)) << error;
    EXPECT_EQ(All(out, "m_Name \"(Held|Tap)\"\n    m_Layer 0\n    m_IsActive true\n"),
              (std::vector<std::string>{"Tap"}));
    EXPECT_EQ(All(out, "m_Name \"(Held)\"\n    m_Layer 0\n    m_IsActive false\n").size(), 1u);
    EXPECT_EQ(All(out, "m_Script (@2)\n").size(), 1u) << "only the tap button has a handler";
    EXPECT_EQ(All(out, "methodToInvoke (\"\")\n").size(), 1u);
    EXPECT_EQ(All(out, "m_Script (@9)\n").size(), 1u) << "the held button's own script";
}
