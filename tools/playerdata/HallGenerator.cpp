/*
 * Turns a hall layout, a line-based text, into a text description of engine objects. LayoutReader
 * parses and checks the whole layout into stops, button groups and screens;
 * GenerateHallDescription then loads the names file and writes everything through one Writer,
 * whose counter hands out path IDs. The camera path comes first, then what the cabinets share, the
 * stops, and last the screens as a second file. Objects refer to each other by ID, so IDs are
 * often taken before the objects are written, and children go through a side stream. Reordering
 * the Take calls renumbers what follows.
 */
#include "tools/playerdata/HallGenerator.h"

#include "tools/playerdata/BuiltinFont.h"
#include "tools/playerdata/BuiltinMeshes.h"

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/File.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace
{
// The stops form a closed ring, and the names file must list this many stop names and segment
// keys. Some error messages spell out 17 and 18, so they have to change along with this constant.
const int kStopCount = 18;
const float kDegreesToRadians = 3.14159265358979f / 180.0f;

// Class IDs of the objects the generator writes.
const int kTransformClass = 4;
// These numbers go into a game object's component list beside each component's path ID, so each
// must match the class of the object written under that ID.
const int kMeshRendererClass = 23;
const int kMeshFilterClass = 33;
const int kBoxColliderClass = 65;
// "Ignore Raycast": the layer that ray casts without a mask of their own leave out.
const int kIgnoreRaycastLayer = 2;
const int kAnimationClass = 111;
const int kScriptClass = 114;
// A cabinet's marquee text at most this size (the font's pixels times it).
const float kCabinetSignSize = 0.009f;
// The name of a cabinet stop's pivot: the stop's name and this.
const char* const kPivotSuffix = " Pivot";

// One script component as the layout gives it. The reference and the field lines pass into the
// description as they were written, so their values are not checked here.
struct Script
{
    std::string reference;
    std::vector<std::string> fields; // "name value" as written
};

// One stop of the hall. The place and yaw are in the hall's space, while camera, lookAt, pivot and
// the sign's place are relative to the stop before its turn. The markers can use them directly as
// local positions, and StopView has to turn them by the yaw itself.
struct Stop
{
    // Set by the stop's own line; it catches an index given twice and, after the last line, one
    // never given.
    bool given = false;
    // Kept so that a missing camera or lookat, noticed only after the whole layout is read, can
    // still be reported at the stop's line.
    int line = 0;
    Vector3f at = Vector3f::zero;
    float yaw = 0.0f;
    Vector3f camera = Vector3f::zero, lookAt = Vector3f::zero, pivot = Vector3f::zero;
    bool hasCamera = false, hasLookAt = false, hasPivot = false;
    // Stays 0 when the layout gives none, and the camera marker then carries no script.
    int profile = 0;
    int id = 0; // the stop's GameObject path ID when given (its Transform is id + 1)
    Vector3f zone = Vector3f::one; // the stop's own trigger-zone size when hasZone
    bool hasZone = false;
    std::string bodyMesh, bodyMaterial, bodyName = "Body";
    Vector3f bodyScale = Vector3f::one;
    // A modelled cabinet: its title (the marquee's text), buttons, stick or
    // wheel and colour; the stop then hangs under a pivot of its own.
    bool hasCabinet = false;
    std::string cabinetTitle, cabinetName = "Body";
    int cabinetButtons = 0;
    bool cabinetWheel = false;
    Vector3f cabinetColour = Vector3f::one;
    std::string sign;
    Vector3f signAt = Vector3f::zero;
    float signSize = 0.0f;
    std::vector<Script> scripts;
};

// One button of a screen, a group or a row. The place is measured from the screen's root, also for
// a button under a holder, since holders sit at the root's origin. Width and height size both the
// touch box and the control.
struct Button
{
    std::string name, method, text;
    float x = 0, y = 0, width = 0, height = 0;
    bool drawn = true;
    std::string control, handler;            // in place of the layout's button-script and handler-script
    std::string material;                    // in place of the layout's button-material
    std::vector<std::string> controlFields;  // further fields of the control
    std::vector<std::string> handlerFields;  // fields of the handler
    std::vector<Script> scripts;             // further script components
    Vector3f scale = Vector3f::one;
    float textSize = 0.0f;                   // the label's size; 0: by the height
    float textLeft = 0.0f;
    bool hasTextLeft = false;                // the label's left end at textLeft, else centred
    std::string holder;                      // the screen's empty child it hangs under; "": the root
    bool inactive = false;                   // the button starts inactive
};

// A text of a screen. Its place is where the text starts, on the baseline, not its centre.
struct Label
{
    std::string name, text;
    float x = 0, y = 0, size = 1;
    std::vector<std::string> fields; // further fields of the SpriteText
    std::vector<Script> scripts;
    Vector3f scale = Vector3f::one;
};

// An empty child, or with a material a drawn panel (a sprite of that size,
// taking no touches).
struct Part
{
    std::string name, material;
    float x = 0, y = 0, z = 0, width = 0, height = 0;
    std::vector<Script> scripts;
    Vector3f scale = Vector3f::one;
};

// A prefab root and what hangs under it. The layout chooses its ID, and the root's Transform takes
// id + 1, so both numbers must stay clear of those the Writer counts out.
struct Screen
{
    int id = 0;
    std::string name;
    Vector3f at = Vector3f::zero;
    std::vector<Button> buttons;
    std::vector<Label> labels;
    std::vector<Part> parts;
    std::vector<Script> scripts; // the root's script components
    Vector3f scale = Vector3f::one;
    Vector3f heldScale = Vector3f::one;
    bool holdsScale = false;     // an Animation holds the root at heldScale
    bool row = false;            // the root is buttons[0] itself (a list row)
};

// Numbers as the builder reads them back: nine significant digits keep
// every float.
std::string Number(float value)
{
    // The longest result, with sign, point and exponent, is about 15 characters, so 32 are enough.
    // As an example, 0.1f becomes 0.100000001, which reads back as the same float.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

std::string Vector(const Vector3f& v)
{
    return "{x " + Number(v.x) + " y " + Number(v.y) + " z " + Number(v.z) + "}";
}

std::string Rotation(const Quaternionf& q)
{
    return "{x " + Number(q.x) + " y " + Number(q.y) + " z " + Number(q.z) + " w " + Number(q.w) + "}";
}

// Puts a backslash before quotes and backslashes, so a text holding either cannot end the quoted
// value early. Other characters pass unchanged.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

Quaternionf YawRotation(float degrees) { return AxisAngleToQuaternion(Vector3f::yAxis, degrees * kDegreesToRadians); }

// v turned by the yaw (the engine's left-handed turn about +y).
Vector3f Yawed(const Vector3f& v, float degrees)
{
    // A yaw of 90 degrees takes (0, 0, 1) to (1, 0, 0). This has to agree with YawRotation: the
    // stop's Transform turns its markers with that one, while the camera clips get their positions
    // from this one.
    const float a = degrees * kDegreesToRadians;
    const float c = std::cos(a), s = std::sin(a);
    return Vector3f(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

// Reads a layout line by line and stops at the first mistake. Once Read has returned true, the
// writing functions rely on its checks: all stops are there with a camera and a lookat, and the
// references that labels, screens, panels and cabinets look up exist.
class LayoutReader
{
public:
    LayoutReader(const std::string& path) : m_Path(path) {}

    std::string error;

    // Returns false so that a check can report and leave in one statement.
    bool Fail(int line, const std::string& what)
    {
        error = m_Path + ":" + std::to_string(line) + ": " + what;
        return false;
    }

    // Keeps track of the section it is in through stop, screen and group, at most one of which is
    // set. Lines that belong to the open section are tried first; any other key closes the section
    // and is read as a statement of the layout itself.
    bool Read(const std::string& text)
    {
        std::istringstream lines(text);
        std::string line;
        int number = 0;
        Stop* stop = nullptr;
        // The stop's script that field lines add to. It is cleared with the section, so a field
        // cannot reach a script of an earlier stop.
        Script* script = nullptr;
        Screen* screen = nullptr;
        std::vector<Button>* group = nullptr;
        while (std::getline(lines, line))
        {
            ++number;
            // Unbalanced brackets are reported where the statement began, since the end may be far
            // below, even at the end of the text. Other mistakes name the statement's last line.
            const int first = number;
            // The cut is made before quotes are looked at, so a # starts a comment inside a quoted
            // text as well.
            std::string body = line.substr(0, line.find('#'));
            // A value in brackets may go on over the lines below until its
            // brackets close (a field's list of entries).
            while (Depth(body) > 0 && std::getline(lines, line))
            {
                ++number;
                // Joined with a blank so that words on two lines do not run together: "field list
                // [", "1 2" and "]" become "field list [ 1 2 ]".
                body += " " + line.substr(0, line.find('#'));
            }
            if (Depth(body) != 0)
                return Fail(first, "unbalanced brackets");
            std::vector<std::string> words;
            if (!Split(body, words, number))
                return false;
            if (words.empty())
                continue;
            const std::string& key = words[0];
            // Statements of a stop, a screen or a group.
            if (stop != nullptr && IsStopStatement(key))
            {
                if (!ReadStopStatement(*stop, script, words, body, number))
                    return false;
                continue;
            }
            if (screen != nullptr && !screen->row && key == "label")
            {
                Label label;
                if (words.size() != 6 || !Float(words[3], label.x) || !Float(words[4], label.y) ||
                    !Float(words[5], label.size) || label.size <= 0.0f)
                    return Fail(number, "label needs: label <name> \"<text>\" <x> <y> <size>");
                label.name = words[1];
                label.text = words[2];
                screen->labels.push_back(label);
                // Only noted here and checked after the last line, so the label-script and
                // label-material lines may stand anywhere in the layout.
                hasLabels = true;
                // These pointers lead into vectors that may move when they grow, so they are set
                // anew after each push_back.
                fields = &screen->labels.back().fields;
                scripts = &screen->labels.back().scripts;
                scale = &screen->labels.back().scale;
                // Without this, a following control or text-size line would change the button
                // before the label instead of being refused.
                lastButton = nullptr;
                continue;
            }
            if (screen != nullptr && !screen->row && (key == "object" || key == "panel"))
            {
                Part part;
                const bool panel = key == "panel";
                const size_t size = words.size();
                // An object takes two coordinates and may add a third: "object Anchor 10 20"
                // leaves z at 0, "object Anchor 10 20 -5" sets it. It has no size, as nothing is
                // drawn for it.
                if (!panel && (size < 4 || size > 5 || !Float(words[2], part.x) || !Float(words[3], part.y) ||
                               (size == 5 && !Float(words[4], part.z))))
                    return Fail(number, "object needs: object <name> <x> <y> [<z>]");
                if (panel && (size < 7 || size > 8 || !Float(words[2], part.x) || !Float(words[3], part.y) ||
                              !Float(words[4], part.width) || !Float(words[5], part.height) ||
                              part.width <= 0.0f || part.height <= 0.0f || (size == 8 && !Float(words[7], part.z))))
                    return Fail(number, "panel needs: panel <name> <x> <y> <width> <height> <material> [<z>]");
                // Unlike the label references, this one must come earlier in the layout, since it
                // is checked at once. WriteScreen then looks it up without a test.
                if (panel && references.count("sprite-script") == 0)
                    return Fail(number, "a panel needs the sprite-script line before it");
                part.name = words[1];
                if (panel)
                    part.material = words[6];
                screen->parts.push_back(part);
                // A panel's sprite gets only its width and height, so a field line needs a script
                // line of its own first.
                fields = nullptr;
                scripts = &screen->parts.back().scripts;
                scale = &screen->parts.back().scale;
                lastButton = nullptr;
                continue;
            }
            if ((screen != nullptr || group != nullptr) && (key == "button" || key == "area" || key == "use") &&
                (screen == nullptr || !screen->row))
            {
                // The same lines fill a screen directly or a group for later use. In a group only
                // button, area, use and under are read; a script or field line there closes the
                // group and is refused as unknown.
                std::vector<Button>& target = screen != nullptr ? screen->buttons : *group;
                if (!ReadButtonStatement(target, words, number))
                    return false;
                if (key == "use")
                {
                    // The copied buttons may have moved the screen's vector, which would leave
                    // these pointers dangling. Clearing them also means that script, field and
                    // scale lines after a use are refused until another child is given.
                    fields = nullptr;
                    scripts = nullptr;
                    scale = nullptr;
                    lastButton = nullptr;
                }
                else
                {
                    lastButton = &target.back();
                    fields = &lastButton->controlFields;
                    scripts = &lastButton->scripts;
                    scale = &lastButton->scale;
                }
                continue;
            }
            if ((screen != nullptr || group != nullptr) && key == "under" && (screen == nullptr || !screen->row))
            {
                if (!ReadUnderStatement(words, number))
                    return false;
                continue;
            }
            if (screen != nullptr && !screen->row && key == "hold-scale")
            {
                if (words.size() != 4 || !Vector3(words, 1, screen->heldScale))
                    return Fail(number, "hold-scale needs: hold-scale <x> <y> <z>");
                // The scale itself may be any three numbers, even all ones, so a separate flag
                // says that the animation is wanted.
                screen->holdsScale = true;
                continue;
            }
            if (screen != nullptr && (key == "script" || key == "field" || key == "control" || key == "handler" ||
                                      key == "scale" || key == "text-size" || key == "text-left" || key == "inactive" ||
                                      key == "material"))
            {
                if (!ReadPartStatement(words, body, number))
                    return false;
                continue;
            }
            // From here on the line starts something new, so the open section ends, and with it
            // the holder named by an under line. Each screen and group therefore begins with its
            // buttons under the root.
            stop = nullptr;
            script = nullptr;
            screen = nullptr;
            group = nullptr;
            holder.clear();
            if (key == "names" || key == "level" || key == "screens")
            {
                if (words.size() != 2)
                    return Fail(number, key + " needs one value");
                (key == "names" ? names : key == "level" ? level : screensFile) = words[1];
            }
            else if (key == "ids")
            {
                // The first ID for objects without one of their own. The IDs fixed by path, stop,
                // screen and row lines must lie outside the range counted from here.
                if (words.size() != 2 || !Integer(words[1], nextId) || nextId <= 0)
                    return Fail(number, "ids needs a first path ID above 0");
            }
            else if (key == "path")
            {
                // The path object uses three IDs in a row: its game object, its Transform and its
                // Animation. The rig reference is written into the path's child list as it stands.
                if (words.size() != 4 || words[2] != "rig" || !Integer(words[1], pathId) || pathId <= 0)
                    return Fail(number, "path needs: path <id> rig <reference>");
                rig = words[3];
            }
            else if (key == "marker-script" || key == "button-script" || key == "handler-script" ||
                     key == "button-material" || key == "label-script" || key == "label-material" ||
                     key == "sprite-script" || key == "cabinet-shader" || key == "cabinet-screen")
            {
                if (words.size() != 2)
                    return Fail(number, key + " needs one reference");
                // A later line with the same key replaces the earlier reference, and the last one
                // applies to the whole layout, as nothing is written until reading is done.
                references[key] = words[1];
            }
            else if (key == "layer")
            {
                // Applies to the screens and their children. Stops and their signs are on layer 0,
                // and the trigger zones have a layer of their own.
                if (words.size() != 2 || !Integer(words[1], layer) || layer < 0 || layer > 31)
                    return Fail(number, "layer needs a layer from 0 to 31");
            }
            else if (key == "zone")
            {
                if (words.size() != 4 || !Vector3(words, 1, zone))
                    return Fail(number, "zone needs three sizes");
            }
            else if (key == "stop")
            {
                int index = -1;
                if (words.size() != 2 || !Integer(words[1], index) || index < 0 || index >= kStopCount)
                    return Fail(number, "stop needs an index from 0 to 17");
                // A second block for a stop would otherwise merge silently into the first.
                if (stops[index].given)
                    return Fail(number, "stop " + words[1] + " is given twice");
                stop = &stops[index];
                stop->given = true;
                stop->line = number;
            }
            else if (key == "group")
            {
                if (words.size() != 2)
                    return Fail(number, "group needs a name");
                // Entries of a map stay in place as others are added, so the pointer holds. Naming
                // a group again goes on adding to it.
                group = &groups[words[1]];
            }
            else if (key == "screen")
            {
                Screen made;
                if (words.size() != 7 || !Integer(words[1], made.id) || made.id <= 0 || words[3] != "at" ||
                    !Vector3(words, 4, made.at))
                    return Fail(number, "screen needs: screen <id> \"<name>\" at <x> <y> <z>");
                made.name = words[2];
                screens.push_back(made);
                // Taken after the push_back, which may move the earlier screens. No pointer to an
                // earlier screen is used any more at this point, because the section was closed
                // above.
                screen = &screens.back();
                // The root has no control for a field to go to, so before the first child a field
                // line must follow a script line.
                fields = nullptr;
                scripts = &screen->scripts;
                scale = &screen->scale;
                lastButton = nullptr;
            }
            else if (key == "row" || key == "row-area")
            {
                // row <id> "<name>" <method> <width> <height> ["<text>"]: a
                // prefab that is one button, "-" for no method.
                Screen made;
                made.row = true;
                if (words.size() < 3 || !Integer(words[1], made.id) || made.id <= 0)
                    return Fail(number, key + " needs: " + key + " <id> \"<name>\" <method> <width> <height> [\"<text>\"]");
                // Rewrites the line as a button at the origin so that one parser serves both. For
                // example, row 500 "Item" Pick 200 40 "Buy" becomes button Item Pick 0 0 200 40
                // Buy.
                std::vector<std::string> asButton = {"button", words[2]};
                asButton.insert(asButton.end(), words.begin() + 3, words.end());
                if (asButton.size() >= 3)
                    asButton.insert(asButton.begin() + 3, {"0", "0"});
                if (asButton.size() < 7 || !ReadButtonStatement(made.buttons, asButton, number))
                    return Fail(number, key + " needs: " + key +
                                            " <id> \"<name>\" <method> <width> <height> [\"<text>\"]");
                // The rewritten line always says button, so the difference between row and
                // row-area is put back here. A row-area may thus have a text, which an area line
                // may not.
                made.buttons[0].drawn = key == "row";
                made.name = words[2];
                screens.push_back(made);
                screen = &screens.back();
                // A row has no further children, so its whole block describes this one button, and
                // scale sets the button's scale rather than the screen's.
                lastButton = &screen->buttons[0];
                fields = &lastButton->controlFields;
                scripts = &lastButton->scripts;
                scale = &lastButton->scale;
            }
            else if (key == "include")
            {
                if (words.size() != 2 || words[1].empty() || words[1][0] == '/')
                    return Fail(number, "include needs a file relative to the layout");
                // Only the name is kept; the file is neither opened nor checked here.
                includes.push_back(words[1]);
            }
            else
                return Fail(number, "unknown statement \"" + key + "\"");
        }
        // These checks need the whole layout, so that stops and general lines may come in any
        // order. GenerateHallDescription then indexes the stops and the names without testing
        // again.
        for (int i = 0; i < kStopCount; ++i)
        {
            if (!stops[i].given)
                return Fail(number, "stop " + std::to_string(i) + " is missing");
            if (!stops[i].hasCamera || !stops[i].hasLookAt)
                return Fail(stops[i].line, "stop " + std::to_string(i) + " needs its camera and lookat");
        }
        if (names.empty() || level.empty() || nextId <= 0 || pathId <= 0)
            return Fail(number, "a layout needs its names, level, ids and path lines");
        // Includes count as screens here because they too are written into the screens file.
        if ((!screens.empty() || !includes.empty()) &&
            (screensFile.empty() || references.count("button-script") == 0 ||
             references.count("handler-script") == 0))
            return Fail(number, "screens need the screens, button-script and handler-script lines");
        // Signs, cabinet titles, labels and button texts all end in WriteLabel, whose lookups
        // throw when a reference is missing; this check keeps that from happening.
        if ((hasLabels || signs) && (references.count("label-script") == 0 || references.count("label-material") == 0))
            return Fail(number, "labels need the label-script and label-material lines");
        return true;
    }

    std::string names, level, screensFile, rig;
    int nextId = 0, pathId = 0, layer = 0;
    bool hasLabels = false, signs = false;
    Vector3f zone = Vector3f(2.0f, 2.0f, 2.0f);
    Stop stops[kStopCount];
    std::map<std::string, std::string> references;
    // The buttons of each group, copied into a screen at its use line.
    std::map<std::string, std::vector<Button>> groups;
    std::vector<Screen> screens;
    std::vector<std::string> includes;

private:
    // What the script, field, control, handler and scale lines of a screen
    // apply to: the last child given (a button, label, object or panel), or
    // the screen's root before its first child.
    std::vector<std::string>* fields = nullptr;
    std::vector<Script>* scripts = nullptr;
    Vector3f* scale = nullptr;
    Button* lastButton = nullptr;

    // Reads a line that refines the last child. What it acts on is held in fields, scripts, scale
    // and lastButton, which Read sets, and a null pointer means that the line has nothing to apply
    // to there.
    bool ReadPartStatement(const std::vector<std::string>& words, const std::string& body, int number)
    {
        const std::string& key = words[0];
        if (key == "scale")
        {
            if (scale == nullptr || words.size() != 4 || !Vector3(words, 1, *scale))
                return Fail(number, "scale needs a child before it and: scale <x> <y> <z>");
            return true;
        }
        if (key == "text-size" || key == "text-left")
        {
            float value = 0.0f;
            // An empty text makes no label, so a size or a left end would have nothing to act on.
            if (lastButton == nullptr || lastButton->text.empty() || words.size() != 2 || !Float(words[1], value) ||
                (key == "text-size" && value <= 0.0f))
                return Fail(number, key + " needs a button with a text before it and one number");
            if (key == "text-size")
                lastButton->textSize = value;
            else
            {
                lastButton->textLeft = value;
                // Zero is a valid left end, so the flag, not the value, tells WriteButton not to
                // centre the text.
                lastButton->hasTextLeft = true;
            }
            return true;
        }
        if (key == "inactive")
        {
            if (lastButton == nullptr || words.size() != 1)
                return Fail(number, "inactive needs a button before it and nothing after it");
            lastButton->inactive = true;
            return true;
        }
        if (key == "material")
        {
            // An area or a row-area draws nothing, so a material for it is refused rather than
            // ignored.
            if (lastButton == nullptr || !lastButton->drawn || words.size() != 2)
                return Fail(number, "material needs a drawn button before it and one reference");
            lastButton->material = words[1];
            return true;
        }
        if (key == "control" || key == "handler")
        {
            if (lastButton == nullptr || words.size() != 2)
                return Fail(number, key + " needs a button before it and one reference");
            if (key == "control")
            {
                lastButton->control = words[1];
                // The field lines that follow go to the control. A handler line turns them to the
                // handler and a script line to that script, so the order of lines decides which
                // component a field lands in.
                fields = &lastButton->controlFields;
            }
            else
            {
                lastButton->handler = words[1];
                // The handler is written even for a button without a method, once a reference is
                // given here.
                fields = &lastButton->handlerFields;
            }
            return true;
        }
        if (key == "script")
        {
            if (scripts == nullptr || words.size() != 2)
                return Fail(number, "script needs one reference");
            scripts->push_back({words[1], {}});
            // Set after the push_back, which may move the scripts and with them their field lists.
            fields = &scripts->back().fields;
            return true;
        }
        // field <name> <value as written>
        if (fields == nullptr || words.size() < 3)
            return Fail(number, "field needs a script before it and: field <name> <value>");
        // Takes the rest of the line as written, quotes and brackets included: "field speed {x 1 y
        // 2}" gives "speed {x 1 y 2}". The search starts behind the keyword, or a field named "e"
        // would be found inside "field" itself.
        const size_t name = body.find(words[1], body.find("field") + 5);
        fields->push_back(body.substr(name));
        return true;
    }

    // How many of the text's brackets ([ and {) stay open, outside quotes
    // (below 0 when more close than open).
    static int Depth(const std::string& text)
    {
        // "[ {x 1" gives 2 and "}" gives -1. Both kinds of bracket share one count, so a "["
        // closed by "}" passes here.
        int depth = 0;
        bool quoted = false;
        for (char c : text)
        {
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (c == '[' || c == '{'))
                ++depth;
            else if (!quoted && (c == ']' || c == '}'))
                --depth;
        }
        return depth;
    }

    // Words split at blanks; blanks within quotes belong to the word, and a
    // word that is all one quoted text loses its quotes.
    bool Split(const std::string& text, std::vector<std::string>& words, int number)
    {
        // "label Title "Hall Map" 0 5 1" gives six words, the third being Hall Map without its
        // quotes. A quoted empty text gives an empty word, which still counts, so statements that
        // need a text test for it.
        size_t at = 0;
        while (at < text.size())
        {
            if (std::isspace(static_cast<unsigned char>(text[at])))
            {
                ++at;
                continue;
            }
            std::string word;
            while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
            {
                if (text[at] != '"')
                {
                    word += text[at++];
                    continue;
                }
                const size_t end = text.find('"', at + 1);
                if (end == std::string::npos)
                    return Fail(number, "an unterminated quoted text");
                // The quotes are kept at first, because only the finished word shows whether it
                // was one quoted text; a"b c"d keeps them.
                word += text.substr(at, end - at + 1);
                at = end + 1;
            }
            // The search for the second quote makes sure that it is the last character. Two texts
            // written together, as in "a""b", therefore keep all their quotes.
            if (word.size() >= 2 && word.front() == '"' && word.back() == '"' &&
                word.find('"', 1) == word.size() - 1)
                word = word.substr(1, word.size() - 2);
            words.push_back(word);
        }
        return true;
    }

    // The whole word must be a number, so "12a" and an empty word are refused. The limit of a
    // thousand million either way leaves room in an int for adding to an ID, and it also refuses
    // what strtol cuts off on overflow.
    static bool Integer(const std::string& word, int& value)
    {
        char* end = nullptr;
        const long parsed = std::strtol(word.c_str(), &end, 10);
        if (word.empty() || *end != '\0' || parsed < -1000000000L || parsed > 1000000000L)
            return false;
        value = int(parsed);
        return true;
    }

    // Refuses infinity and NaN, also when written out or reached by overflow, so that they cannot
    // get into sizes and positions. The value is left alone on failure.
    static bool Float(const std::string& word, float& value)
    {
        char* end = nullptr;
        const float parsed = std::strtof(word.c_str(), &end);
        if (word.empty() || *end != '\0' || !std::isfinite(parsed))
            return false;
        value = parsed;
        return true;
    }

    // Checks the length first, so callers may pass a short line. The parts are stored as they are
    // read; a bad third number leaves the first two changed, but each caller then gives up
    // reading.
    static bool Vector3(const std::vector<std::string>& words, size_t first, Vector3f& out)
    {
        return words.size() >= first + 3 && Float(words[first], out.x) && Float(words[first + 1], out.y) &&
               Float(words[first + 2], out.z);
    }

    static bool IsStopStatement(const std::string& key)
    {
        return key == "at" || key == "camera" || key == "lookat" || key == "pivot" || key == "profile" ||
               key == "body" || key == "sign" || key == "script" || key == "field" || key == "id" || key == "zone" ||
               key == "cabinet";
    }

    // Handles one line of the open stop. script is the caller's pointer, passed by reference so
    // that a script line can set it for the field lines after it.
    bool ReadStopStatement(Stop& stop, Script*& script, const std::vector<std::string>& words,
                           const std::string& body, int number)
    {
        const std::string& key = words[0];
        if (key == "at")
        {
            // Without a yaw the line has four words, with one it has six, and the fifth must be
            // the word yaw.
            const bool plain = words.size() == 4, turned = words.size() == 6 && words[4] == "yaw";
            if ((!plain && !turned) || !Vector3(words, 1, stop.at) || (turned && !Float(words[5], stop.yaw)))
                return Fail(number, "at needs: at <x> <y> <z> [yaw <degrees>]");
            return true;
        }
        if (key == "camera" || key == "lookat" || key == "pivot")
        {
            Vector3f& v = key == "camera" ? stop.camera : key == "lookat" ? stop.lookAt : stop.pivot;
            if (words.size() != 4 || !Vector3(words, 1, v))
                return Fail(number, key + " needs three coordinates");
            (key == "camera" ? stop.hasCamera : key == "lookat" ? stop.hasLookAt : stop.hasPivot) = true;
            return true;
        }
        if (key == "profile")
        {
            if (words.size() != 2 || !Integer(words[1], stop.profile) || stop.profile < 1 || stop.profile > 7)
                return Fail(number, "profile needs a number from 1 to 7");
            // Checked here because WriteStop falls back to an empty reference when the line is
            // missing, which would do only for a marker without a profile.
            if (references.count("marker-script") == 0)
                return Fail(number, "a profile needs the marker-script line before it");
            return true;
        }
        if (key == "sign")
        {
            if (words.size() != 6 || !Vector3(words, 2, stop.signAt) || !Float(words[5], stop.signSize) ||
                stop.signSize <= 0.0f)
                return Fail(number, "sign needs: sign \"<text>\" <x> <y> <z> <size>");
            stop.sign = words[1];
            signs = true;
            return true;
        }
        if (key == "id")
        {
            // The stop then uses this number and the next, for its game object and its Transform.
            // Without the line, both come from the counter.
            if (words.size() != 2 || !Integer(words[1], stop.id) || stop.id < 1)
                return Fail(number, "id needs a positive path ID");
            return true;
        }
        if (key == "zone")
        {
            // Sizes only this stop's zone; the flag lets WriteStop tell it from the layout's
            // general size.
            if (words.size() != 4 || !Vector3(words, 1, stop.zone))
                return Fail(number, "zone needs three sizes");
            stop.hasZone = true;
            return true;
        }
        if (key == "body")
        {
            // Six words give the mesh, the material and the scale; eight add the child's name,
            // which is otherwise "Body".
            if ((words.size() != 6 && (words.size() != 8 || words[6] != "name" || words[7].empty())) ||
                !Vector3(words, 3, stop.bodyScale))
                return Fail(number, "body needs: body <mesh> <material> <x> <y> <z> [name \"<name>\"]");
            stop.bodyMesh = words[1];
            stop.bodyMaterial = words[2];
            if (words.size() == 8)
                stop.bodyName = words[7];
            return true;
        }
        if (key == "cabinet")
        {
            // cabinet "<title>" <buttons> stick|wheel <r> <g> <b> [name "<name>"]
            const bool named = words.size() == 9 && words[7] == "name" && !words[8].empty();
            if ((words.size() != 7 && !named) || words[1].empty() || !Integer(words[2], stop.cabinetButtons) ||
                stop.cabinetButtons < 0 || stop.cabinetButtons > kCabinetMostButtons ||
                (words[3] != "stick" && words[3] != "wheel") || !Vector3(words, 4, stop.cabinetColour) ||
                std::min({stop.cabinetColour.x, stop.cabinetColour.y, stop.cabinetColour.z}) < 0.0f ||
                std::max({stop.cabinetColour.x, stop.cabinetColour.y, stop.cabinetColour.z}) > 1.0f)
                return Fail(number, "cabinet needs: cabinet \"<title>\" <buttons 0 to 6> stick|wheel <r> <g> <b> "
                                    "(each 0 to 1) [name \"<name>\"]");
            if (stop.hasCabinet)
                return Fail(number, "a stop has one cabinet");
            // WriteCabinetAssets and WriteStop look these two up without testing, so a cabinet
            // without them must not get past this point.
            if (references.count("cabinet-shader") == 0 || references.count("cabinet-screen") == 0)
                return Fail(number, "a cabinet needs the cabinet-shader and cabinet-screen lines before it");
            stop.hasCabinet = true;
            stop.cabinetTitle = words[1];
            stop.cabinetWheel = words[3] == "wheel";
            if (named)
                stop.cabinetName = words[8];
            // The title on the marquee is written as a label, so a cabinet needs the label
            // references even when the stop has no sign.
            signs = true;
            return true;
        }
        if (key == "script")
        {
            if (words.size() != 2)
                return Fail(number, "script needs one reference");
            stop.scripts.push_back({words[1], {}});
            // Adding a script may move the earlier ones, so the pointer is always set to the
            // newest.
            script = &stop.scripts.back();
            return true;
        }
        // field <name> <value as written>
        if (script == nullptr || words.size() < 3)
            return Fail(number, "field needs a script before it and: field <name> <value>");
        const size_t name = body.find(words[1], body.find("field") + 5);
        script->fields.push_back(body.substr(name));
        return true;
    }

    // under <name>: the button and area lines after it hang under the
    // screen's empty child of that name; "under -" puts them back under the
    // root.
    bool ReadUnderStatement(const std::vector<std::string>& words, int number)
    {
        if (words.size() != 2 || words[1].empty())
            return Fail(number, "under needs: under <name> (or under - for the screen's root)");
        // An empty holder means the root. The name is not declared elsewhere: WriteScreenButtons
        // makes the empty child from the name itself.
        holder = words[1] == "-" ? std::string() : words[1];
        return true;
    }

    // The holder of the button lines read now (see ReadUnderStatement).
    std::string holder;

    // Adds to target and leaves the pointers to the new button to the caller. Rows come through
    // here as well, with their line rewritten as a button.
    bool ReadButtonStatement(std::vector<Button>& target, const std::vector<std::string>& words, int number)
    {
        if (words[0] == "use")
        {
            auto found = words.size() == 2 ? groups.find(words[1]) : groups.end();
            if (found == groups.end())
                return Fail(number, "use needs the name of a group given before");
            // Copies the buttons as they are now, so lines added to the group later do not reach
            // this screen. Each copy keeps the holder it had in the group; an under line before
            // the use does not change it.
            target.insert(target.end(), found->second.begin(), found->second.end());
            return true;
        }
        Button button;
        button.drawn = words[0] == "button";
        if (!button.drawn && words.size() != 7)
            return Fail(number, "area needs: area <name> <method> <x> <y> <width> <height>");
        if ((words.size() != 7 && words.size() != 8) || !Float(words[3], button.x) || !Float(words[4], button.y) ||
            !Float(words[5], button.width) || !Float(words[6], button.height) || button.width <= 0.0f ||
            button.height <= 0.0f)
            return Fail(number, "button needs: button <name> <method> <x> <y> <width> <height> [\"<text>\"]");
        button.name = words[1];
        // A button without a method, and without a handler of its own, gets no handler component.
        button.method = words[2] == "-" ? "" : words[2];
        button.holder = holder;
        if (words.size() == 8)
        {
            button.text = words[7];
            hasLabels = true;
        }
        target.push_back(button);
        return true;
    }

    std::string m_Path;
};

// Writes objects with path IDs counted from the layout's first.
class Writer
{
public:
    Writer(int first) : m_Next(first) {}

    int Take(int count = 1)
    {
        // The IDs run on without gaps: with 100 next, Take(3) returns 100 and the following call
        // 103. The same counter serves both files of the description.
        const int id = m_Next;
        m_Next += count;
        return id;
    }

    std::ostringstream out;

    // A game object with its transform and further components (class,
    // path ID), the transform first.
    void GameObject(int id, int transform, const std::string& name,
                    const std::vector<std::pair<int, int>>& components, int layer = 0, bool active = true)
    {
        // With Transform 101 and a box 102 this gives m_Component [ {first 4 second @101} {first
        // 65 second @102} ].
        out << "object " << id << " GameObject\n    m_Component [ {first " << kTransformClass << " second @" << transform
            << "}";
        for (const auto& component : components)
            out << " {first " << component.first << " second @" << component.second << "}";
        out << " ]\n    m_Name " << Quoted(name) << "\n    m_Layer " << layer << "\n    m_IsActive "
            << (active ? "true" : "false") << "\n";
    }

    // A father of 0 marks a root and writes no link. Parent and child each name the other, so
    // whoever passes a father here must also put this ID into that father's children.
    void Transform(int id, int gameObject, const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale,
                   int father, const std::vector<std::string>& children)
    {
        out << "object " << id << " Transform\n    m_GameObject @" << gameObject << "\n    m_LocalPosition "
            << Vector(position) << "\n    m_LocalRotation " << Rotation(rotation) << "\n    m_LocalScale "
            << Vector(scale) << "\n";
        if (father != 0)
            out << "    m_Father @" << father << "\n";
        if (!children.empty())
        {
            out << "    m_Children [";
            for (const std::string& child : children)
                out << " " << child;
            out << " ]\n";
        }
    }

    // Ends behind the last field without closing anything, so a caller may add more fields by
    // writing lines directly after the call. WriteButton does so, and WriteDrawnChild does the
    // same after Box.
    void Script(int id, int gameObject, const std::string& script, const std::vector<std::string>& fields)
    {
        out << "object " << id << " MonoBehaviour\n    m_GameObject @" << gameObject << "\n    m_Enabled true\n"
            << "    m_Script " << script << "\n    m_Name \"\"\n";
        for (const std::string& field : fields)
            out << "    " << field << "\n";
    }

    void Box(int id, int gameObject, const Vector3f& size, bool trigger)
    {
        out << "object " << id << " BoxCollider\n    m_GameObject @" << gameObject << "\n    m_Size " << Vector(size)
            << "\n    m_IsTrigger " << (trigger ? "true" : "false") << "\n";
    }

    // A marker: an empty child of the stop, with the orbit profile when set.
    int Marker(const std::string& name, const Vector3f& position, int stopTransform, int profile,
               const std::string& markerScript)
    {
        // Returns the Transform's ID, because that is what the stop lists among its children.
        const int go = Take(), tf = Take();
        std::vector<std::pair<int, int>> components;
        int script = 0;
        if (profile != 0)
        {
            script = Take();
            components.push_back({kScriptClass, script});
        }
        GameObject(go, tf, name, components);
        Transform(tf, go, position, Quaternionf::identity(), Vector3f::one, stopTransform, {});
        if (profile != 0)
            Script(script, go, markerScript, {"profile " + std::to_string(profile)});
        return tf;
    }

private:
    int m_Next;
};

struct View
{
    Vector3f position;
    Quaternionf rotation;
};

// Gives the camera's place and turn in the hall's space. A stop at (10, 0, 0) with yaw 90 and
// camera (0, 1, 2) puts the camera at (12, 1, 0).
View StopView(const Stop& stop)
{
    View view;
    view.position = stop.at + Yawed(stop.camera, stop.yaw);
    const Vector3f target = stop.at + Yawed(stop.lookAt, stop.yaw);
    // When camera and target coincide there is no direction to look in, and the view stays
    // unturned.
    if (!LookRotationToQuaternion(target - view.position, Vector3f::yAxis, &view.rotation))
        view.rotation = Quaternionf::identity();
    return view;
}

// One clip of the camera path: from a view to the next, at rest at both
// ends, the rotation the short way round.
void WriteClip(Writer& w, int id, const std::string& name, const View& from, View to)
{
    const float distance = Magnitude(to.position - from.position);
    // Three units a second, held between one and three seconds: 6 units take 2 seconds, 1.5 units
    // still take 1, and 30 units take 3. The lower limit also keeps the two keys apart in time
    // when both views are at the same place.
    const float seconds = std::min(3.0f, std::max(1.0f, distance / 3.0f));
    // A quaternion and its negative are the same rotation, but blending between keys on opposite
    // sides would take the long way. to is a copy, so the flip stays in this clip.
    if (Dot(from.rotation, to.rotation) < 0.0f)
        to.rotation = -to.rotation;
    const std::string still = "inSlope {x 0 y 0 z 0} outSlope {x 0 y 0 z 0}";
    const std::string stillTurn = "inSlope {x 0 y 0 z 0 w 0} outSlope {x 0 y 0 z 0 w 0}";
    // The empty path makes the curves move the object that holds the Animation, which is the
    // camera path itself.
    w.out << "object " << id << " AnimationClip\n    m_Name " << Quoted(name) << "\n    m_WrapMode 1\n"
          << "    m_PositionCurves [ { path \"\" curve { m_Curve [\n"
          << "        { time 0 value " << Vector(from.position) << " " << still << " }\n"
          << "        { time " << Number(seconds) << " value " << Vector(to.position) << " " << still << " }\n"
          << "    ] m_PreInfinity 2 m_PostInfinity 2 } } ]\n"
          << "    m_RotationCurves [ { path \"\" curve { m_Curve [\n"
          << "        { time 0 value " << Rotation(from.rotation) << " " << stillTurn << " }\n"
          << "        { time " << Number(seconds) << " value " << Rotation(to.rotation) << " " << stillTurn << " }\n"
          << "    ] m_PreInfinity 2 m_PostInfinity 2 } } ]\n";
}

// Reads the names that the generated objects carry. stopNames and keys come back in stop order,
// and texts holds the single names by their key. On failure error says which entry is wrong, and
// the caller adds the layout's path in front.
bool ReadNames(const std::string& path, std::vector<std::string>& stopNames, std::vector<std::string>& keys,
               std::map<std::string, std::string>& texts, std::string& error)
{
    std::string text;
    if (!ReadWholeFile(path, text, kTextFileReadLimit))
    {
        error = "cannot read the constants file '" + path + "'";
        return false;
    }
    // A syntax error gives a discarded value instead of an exception, so it shares the message
    // below.
    const nlohmann::json names = nlohmann::json::parse(text, nullptr, false);
    if (names.is_discarded() || !names.is_object())
    {
        error = "'" + path + "' is not a JSON object";
        return false;
    }
    auto list = [&](const char* key, std::vector<std::string>& out) -> bool {
        auto found = names.find(key);
        // The exact count matters because the lists are later indexed by stop number without
        // another check.
        if (found == names.end() || !found->is_array() || found->size() != size_t(kStopCount))
        {
            error = "'" + path + "': \"" + key + "\" must list 18 names";
            return false;
        }
        for (const auto& item : *found)
        {
            if (!item.is_string() || item.get<std::string>().empty())
            {
                error = "'" + path + "': \"" + key + "\" holds a name that is not a text";
                return false;
            }
            out.push_back(item.get<std::string>());
        }
        return true;
    };
    if (!list("StopNames", stopNames) || !list("SegmentKeys", keys))
        return false;
    // These must be present as texts but, unlike the listed names, may be empty. WriteStop and the
    // caller read them by the same keys, where a misspelt key would quietly give an empty name.
    for (const char* key : {"SegmentSeparator", "CameraPath", "CameraMarker", "LookAtMarker", "PivotMarker",
                            "TriggerZone"})
    {
        auto found = names.find(key);
        if (found == names.end() || !found->is_string())
        {
            error = "'" + path + "': \"" + key + "\" must be a text";
            return false;
        }
        texts[key] = found->get<std::string>();
    }
    return true;
}

// A text label: a SpriteText child drawing its text from the pen at
// (x, y) on its baseline, a little in front of its parent; the script's ID.
int WriteLabel(Writer& w, const LayoutReader& layout, const std::string& name, const std::string& text,
               const Vector3f& at, float size, int father, std::vector<std::string>& children, int layer,
               const Quaternionf& rotation = Quaternionf::identity(), const Label* extra = nullptr)
{
    // Five IDs for a plain label, in this order, then one for each further script. They are all
    // taken before writing because the game object, which comes first, lists its components by ID.
    const int go = w.Take(), tf = w.Take(), filter = w.Take(), renderer = w.Take(), script = w.Take();
    std::vector<std::pair<int, int>> components = {
        {kMeshFilterClass, filter}, {kMeshRendererClass, renderer}, {kScriptClass, script}};
    std::vector<int> more;
    if (extra != nullptr)
        for (size_t i = 0; i < extra->scripts.size(); ++i)
        {
            more.push_back(w.Take());
            components.push_back({kScriptClass, more.back()});
        }
    w.GameObject(go, tf, name, components, layer);
    w.Transform(tf, go, at, rotation, extra != nullptr ? extra->scale : Vector3f::one, father, {});
    w.out << "object " << filter << " MeshFilter\n    m_GameObject @" << go << "\n";
    w.out << "object " << renderer << " MeshRenderer\n    m_GameObject @" << go << "\n    m_Enabled true\n"
          << "    m_Materials [" << layout.references.at("label-material") << "]\n";
    // The label's own fields come after the text and size.
    std::vector<std::string> fields = {"text " + Quoted(text), "characterSize " + Number(size)};
    if (extra != nullptr)
        fields.insert(fields.end(), extra->fields.begin(), extra->fields.end());
    w.Script(script, go, layout.references.at("label-script"), fields);
    if (extra != nullptr)
        for (size_t i = 0; i < extra->scripts.size(); ++i)
            w.Script(more[i], go, extra->scripts[i].reference, extra->scripts[i].fields);
    children.push_back("@" + std::to_string(tf));
    // The script's ID rather than the Transform's, because a button's control refers to its label
    // by the script. The Transform has already been added to children.
    return script;
}

// What the cabinets share, written once before the stops: a swatch
// texture with a row of colours for each cabinet (its body's, the trim's
// and the controls') and one material on it, so every cabinet's body, trim
// and controls draw with the one material (and batch together); and each
// cabinet's mesh, its UVs on its row.
struct CabinetAssets
{
    int material = 0;
    // Keyed by the stop's address inside the layout, so WriteStop must be given the very same
    // stops, not copies.
    std::map<const Stop*, int> meshes; // the stop's Mesh
};

// The trim and control colours are the same for all cabinets and are repeated in each row, so one
// row holds all that a mesh needs.
const Vector3f kCabinetTrimColour(0.1f, 0.1f, 0.12f);
const Vector3f kCabinetCapsColour(0.95f, 0.85f, 0.25f);

CabinetAssets WriteCabinetAssets(Writer& w, const LayoutReader& layout)
{
    CabinetAssets assets;
    std::vector<const Stop*> cabinets;
    for (const Stop& stop : layout.stops)
        if (stop.hasCabinet)
            cabinets.push_back(&stop);
    // A hall without cabinets takes no IDs and gets neither texture nor material.
    if (cabinets.empty())
        return assets;
    // Power-of-two sides, three texels of each row used.
    const int width = 4;
    int height = 1;
    // Doubles until each cabinet has a row: five cabinets give a height of 8, and one gives 1.
    while (height < int(cabinets.size()))
        height *= 2;
    const int texture = w.Take();
    assets.material = w.Take();
    w.out << "object " << texture << " Texture2D\n    m_Name \"Cabinet Swatch\"\n    m_TextureFormat 3\n"
          << "    m_MipMap false\n    m_IsReadable false\n"
          << "    m_TextureSettings { m_FilterMode 0 m_WrapMode 1 }\n    swatch " << width << " " << height;
    for (int row = 0; row < height; ++row)
    {
        // Rows beyond the last cabinet only fill the texture up, so their body colour is white.
        const Vector3f body = row < int(cabinets.size()) ? cabinets[size_t(row)]->cabinetColour : Vector3f::one;
        // Columns 0 to 2 are body, trim and controls, in the order in which the mesh lines below
        // name their UVs. The fourth is filler up to the width of 4.
        for (const Vector3f& c : {body, kCabinetTrimColour, kCabinetCapsColour, Vector3f::one})
            w.out << " " << Number(c.x) << " " << Number(c.y) << " " << Number(c.z);
    }
    w.out << "\n";
    w.out << "object " << assets.material << " Material\n    m_Name \"Cabinet Swatch\"\n    m_Shader "
          << layout.references.at("cabinet-shader") << "\n    m_SavedProperties {\n"
          << "        m_TexEnvs [ {first {name \"_MainTex\"} second {m_Texture @" << texture
          << " m_Scale {x 1 y 1} m_Offset {x 0 y 0}}} ]\n"
          << "        m_Colors [ {first {name \"_Color\"} second {r 1 g 1 b 1 a 1}} ]\n    }\n";
    for (size_t row = 0; row < cabinets.size(); ++row)
    {
        const Stop& stop = *cabinets[row];
        const int mesh = w.Take();
        const std::string control = stop.cabinetWheel ? "wheel" : "stick";
        // Aims at the middle of a texel so that no neighbouring colour comes in. For row 2 of 4, v
        // is 2.5 / 4 = 0.625, and the three columns lie at u 0.125, 0.375 and 0.625.
        const float v = (float(row) + 0.5f) / float(height);
        w.out << "object " << mesh << " Mesh\n    shape cabinet " << stop.cabinetButtons << " " << control
              << " swatch";
        for (int column = 0; column < 3; ++column)
            w.out << " " << Number((float(column) + 0.5f) / float(width)) << " " << Number(v);
        w.out << "\n    m_Name " << Quoted("Cabinet " + stop.cabinetTitle) << "\n";
        assets.meshes[&stop] = mesh;
    }
    return assets;
}

// A drawn child with a box collider: the mesh under its materials.
void WriteDrawnChild(Writer& w, const std::string& name, int father, const Vector3f& position, const Vector3f& scale,
                     const std::string& mesh, const std::string& materials, const Vector3f& boxCentre,
                     const Vector3f& boxSize, std::vector<std::string>& children)
{
    // The box is measured in the child's own space, so the scale applies to it too. A stop's body
    // passes a box of one unit, which the scale stretches along with the mesh.
    const int bgo = w.Take(), btf = w.Take(), filter = w.Take(), renderer = w.Take(), box = w.Take();
    w.GameObject(bgo, btf, name, {{kMeshFilterClass, filter}, {kMeshRendererClass, renderer}, {kBoxColliderClass, box}});
    w.Transform(btf, bgo, position, Quaternionf::identity(), scale, father, {});
    w.out << "object " << filter << " MeshFilter\n    m_GameObject @" << bgo << "\n    m_Mesh " << mesh << "\n";
    w.out << "object " << renderer << " MeshRenderer\n    m_GameObject @" << bgo << "\n    m_Enabled true\n"
          << "    m_Materials [" << materials << "]\n";
    w.Box(box, bgo, boxSize, false);
    // Continues the BoxCollider just written, so it must follow Box directly.
    if (boxCentre != Vector3f::zero)
        w.out << "    m_Center " << Vector(boxCentre) << "\n";
    children.push_back("@" + std::to_string(btf));
}

void WriteStop(Writer& w, const LayoutReader& layout, const Stop& stop, const std::string& name,
               std::map<std::string, std::string>& names, const CabinetAssets& cabinets)
{
    // A stop with its own path IDs can be given children by hand-written
    // descriptions (their m_Father is @<id> + 1).
    const int go = stop.id != 0 ? stop.id : w.Take(), tf = stop.id != 0 ? stop.id + 1 : w.Take();
    std::vector<std::pair<int, int>> components;
    std::vector<int> scripts;
    // The IDs are needed now for the component list, though the scripts themselves are written
    // near the end, in the same order.
    for (size_t i = 0; i < stop.scripts.size(); ++i)
    {
        scripts.push_back(w.Take());
        components.push_back({kScriptClass, scripts.back()});
    }
    std::vector<std::string> children;
    // Only its stream is used. IDs still come from w, so the side writer's counter of 0 never
    // matters.
    Writer inner(0);
    // Children are taken from the same counter: write them into a side
    // stream so the stop's own objects come first.
    std::swap(w.out, inner.out);
    const std::string markerScript = layout.references.count("marker-script") ? layout.references.at("marker-script") : "";
    // Only the camera marker can carry the orbit profile; the others pass 0 and so need no script.
    children.push_back("@" + std::to_string(w.Marker(names["CameraMarker"], stop.camera, tf, stop.profile, markerScript)));
    children.push_back("@" + std::to_string(w.Marker(names["LookAtMarker"], stop.lookAt, tf, 0, "")));
    if (stop.hasPivot)
        children.push_back("@" + std::to_string(w.Marker(names["PivotMarker"], stop.pivot, tf, 0, "")));
    // The trigger zone the walker walks into, on the layer that ray casts
    // leave out by default, so that a touch's ray passes through it to what
    // stands inside.
    {
        const int zgo = w.Take(), ztf = w.Take(), box = w.Take();
        w.GameObject(zgo, ztf, names["TriggerZone"], {{kBoxColliderClass, box}}, kIgnoreRaycastLayer);
        w.Transform(ztf, zgo, Vector3f::zero, Quaternionf::identity(), Vector3f::one, tf, {});
        // A trigger of the stop's own size, or else of the layout's.
        w.Box(box, zgo, stop.hasZone ? stop.zone : layout.zone, true);
        children.push_back("@" + std::to_string(ztf));
    }
    if (!stop.bodyMesh.empty())
        WriteDrawnChild(w, stop.bodyName, tf, Vector3f(0.0f, stop.bodyScale.y * 0.5f, 0.0f), stop.bodyScale,
                        stop.bodyMesh, stop.bodyMaterial, Vector3f::zero, Vector3f::one, children);
    // The sign faces the stop's camera (the stop's +z), its text centred on
    // the point given.
    if (!stop.sign.empty())
        WriteLabel(w, layout, "Sign", stop.sign,
                   stop.signAt + Vector3f(BuiltinTextWidth(stop.sign) * stop.signSize * 0.5f, 0.0f, 0.0f),
                   stop.signSize, tf, children, 0, YawRotation(180.0f));
    // A modelled cabinet: the body with its two materials (the swatch's for
    // the body, trim and controls, and the screen's), and the title on the marquee's
    // face, as large as fits its width.
    if (stop.hasCabinet)
    {
        // WriteCabinetAssets made one mesh for each stop with a cabinet, so the lookup finds it as
        // long as that call came first.
        const int mesh = cabinets.meshes.at(&stop);
        const std::string materials =
            "@" + std::to_string(cabinets.material) + " " + layout.references.at("cabinet-screen");
        // The box is 1.85 high with its centre at 0.925, so it reaches from the floor to the top.
        WriteDrawnChild(w, stop.cabinetName, tf, Vector3f::zero, Vector3f::one, "@" + std::to_string(mesh), materials,
                        Vector3f(0.0f, 0.925f, 0.05f), Vector3f(0.8f, 1.85f, 0.8f), children);
        // At least 1, so that a title without any width does not divide by zero below.
        const float width = std::max(1.0f, BuiltinTextWidth(stop.cabinetTitle));
        // Shrinks a long title to nine tenths of the marquee's width, while a short one stops at
        // the largest size and is not blown up to fill it.
        const float size = std::min(kCabinetSignSize, kCabinetMarqueeWidth * 0.9f / width);
        // The label is turned by half a turn, so its text runs towards -x. It starts half its
        // length to the +x side, which centres it; the sign above does the same.
        WriteLabel(w, layout, "Sign", stop.cabinetTitle,
                   Vector3f(width * size * 0.5f, kCabinetMarqueeMiddle - 6.0f * size, kCabinetMarqueeFront + 0.01f),
                   size, tf, children, 0, YawRotation(180.0f));
    }
    // Puts the main stream back, with the children now waiting in inner. It has to happen before
    // the stop's own objects are written.
    std::swap(w.out, inner.out);
    w.GameObject(go, tf, name, components);
    if (stop.hasCabinet)
    {
        // The cabinet turns on a pivot at the stop's place: the stop (the
        // cabinet object, found by its name) hangs under it unturned.
        const int pgo = w.Take(), ptf = w.Take();
        // The pivot carries the place and the yaw, and the stop sits at its origin, so the stop
        // and its children stand where they would without a pivot.
        w.Transform(tf, go, Vector3f::zero, Quaternionf::identity(), Vector3f::one, ptf, children);
        w.GameObject(pgo, ptf, name + kPivotSuffix, {});
        w.Transform(ptf, pgo, stop.at, YawRotation(stop.yaw), Vector3f::one, 0, {"@" + std::to_string(tf)});
    }
    else
        w.Transform(tf, go, stop.at, YawRotation(stop.yaw), Vector3f::one, 0, children);
    for (size_t i = 0; i < stop.scripts.size(); ++i)
        w.Script(scripts[i], go, stop.scripts[i].reference, stop.scripts[i].fields);
    // The children end up behind the stop and its scripts, though their IDs were taken before the
    // pivot's.
    w.out << inner.out.str();
}

// Script components of a child, after its own: their IDs are taken first.
std::vector<int> TakeScripts(Writer& w, const std::vector<Script>& scripts, std::vector<std::pair<int, int>>& components)
{
    // The returned IDs match scripts index by index. WriteScripts needs the same list again once
    // the owner has been written.
    std::vector<int> ids;
    for (size_t i = 0; i < scripts.size(); ++i)
    {
        ids.push_back(w.Take());
        components.push_back({kScriptClass, ids.back()});
    }
    return ids;
}

void WriteScripts(Writer& w, int gameObject, const std::vector<Script>& scripts, const std::vector<int>& ids)
{
    for (size_t i = 0; i < scripts.size(); ++i)
        w.Script(ids[i], gameObject, scripts[i].reference, scripts[i].fields);
}

// A button: its game object go and transform btf under father (0: a root).
void WriteButton(Writer& w, const LayoutReader& layout, const Button& button, int go, int btf, int father)
{
    // The button's own material wins over the layout's. With neither, the button is not drawn, but
    // it still has its box and control.
    const std::string material = !button.material.empty()                 ? button.material
                                 : layout.references.count("button-material") ? layout.references.at("button-material")
                                                                              : "";
    const int box = w.Take(), control = w.Take();
    // 0 stands for no handler. A method alone uses the layout's handler script, and a named
    // handler is written even without a method.
    const int handler = button.method.empty() && button.handler.empty() ? 0 : w.Take();
    std::vector<std::pair<int, int>> components = {{kBoxColliderClass, box}};
    int filter = 0, renderer = 0;
    const bool drawn = button.drawn && !material.empty();
    if (drawn)
    {
        filter = w.Take();
        renderer = w.Take();
        components.push_back({kMeshFilterClass, filter});
        components.push_back({kMeshRendererClass, renderer});
    }
    components.push_back({kScriptClass, control});
    if (handler != 0)
        components.push_back({kScriptClass, handler});
    const std::vector<int> extra = TakeScripts(w, button.scripts, components);
    // A button's text is centred on it, its baseline a little below the
    // middle (the font's capitals are about 12 pixels high).
    std::vector<std::string> labelChildren;
    int label = 0;
    std::ostringstream labelOut;
    if (!button.text.empty())
    {
        // Unless the layout sets a size, the text grows with the button up to 0.5: a height of 6
        // gives 0.25, and 12 or more gives 0.5.
        const float size = button.textSize > 0.0f ? button.textSize : std::min(0.5f, button.height / 24.0f);
        // The text starts at its left end, so centring moves it back by half its drawn width.
        const float left = button.hasTextLeft ? button.textLeft : -BuiltinTextWidth(button.text) * size * 0.5f;
        // The label has to be written now to learn its IDs, which the button's Transform and
        // control both name, but it should stand behind the button's Transform. The side stream
        // holds it until then.
        std::swap(w.out, labelOut);
        label = WriteLabel(w, layout, "Label", button.text, Vector3f(left, -6.0f * size, -1.0f), size, btf,
                           labelChildren, layout.layer);
        std::swap(w.out, labelOut);
    }
    w.GameObject(go, btf, button.name, components, layout.layer, !button.inactive);
    w.Transform(btf, go, Vector3f(button.x, button.y, 0.0f), Quaternionf::identity(), button.scale, father,
                labelChildren);
    // Before the control, whose spriteText field names this label's script: a field refers to
    // objects described earlier.
    w.out << labelOut.str();
    w.Box(box, go, Vector3f(button.width, button.height, 1.0f), false);
    if (drawn)
    {
        w.out << "object " << filter << " MeshFilter\n    m_GameObject @" << go << "\n";
        w.out << "object " << renderer << " MeshRenderer\n    m_GameObject @" << go << "\n    m_Enabled true\n"
              << "    m_Materials [" << material << "]\n";
    }
    // The handler first: a script's fields refer to objects described before it.
    if (handler != 0)
        w.Script(handler, go, button.handler.empty() ? layout.references.at("handler-script") : button.handler,
                 button.handlerFields);
    std::vector<std::string> fields = {"width " + Number(button.width), "height " + Number(button.height)};
    if (handler != 0)
        fields.push_back("scriptWithMethodToInvoke @" + std::to_string(handler));
    // Written also when empty, so a button without a method says so outright.
    fields.push_back("methodToInvoke " + Quoted(button.method));
    w.Script(control, go, button.control.empty() ? layout.references.at("button-script") : button.control, fields);
    // This and the control's own fields continue the control script just written, so no other
    // object may be written in between.
    if (label != 0)
        w.out << "    spriteText @" << label << "\n";
    for (const std::string& field : button.controlFields)
        w.out << "    " << field << "\n";
    WriteScripts(w, go, button.scripts, extra);
}

// The screen's buttons under its root (transform tf), those of an "under"
// line under an empty child of that name at the root's origin, one child a
// name, made where its first button stands among the others.
void WriteScreenButtons(Writer& w, const LayoutReader& layout, const Screen& screen, int tf,
                        std::vector<std::string>& children)
{
    // Holder names already dealt with. Their buttons were all written at the first one, so later
    // ones are skipped.
    std::set<std::string> written;
    for (const Button& button : screen.buttons)
    {
        if (button.holder.empty())
        {
            const int go = w.Take(), btf = w.Take();
            WriteButton(w, layout, button, go, btf, tf);
            children.push_back("@" + std::to_string(btf));
            continue;
        }
        if (!written.insert(button.holder).second)
            continue;
        const int hgo = w.Take(), htf = w.Take();
        std::vector<std::string> held;
        Writer inner(0);
        std::swap(w.out, inner.out);
        // Goes through the whole list again, so buttons of one holder come together even when
        // others stand between them. With A and C under Tabs and B under the root, in the order A,
        // B, C, the root gets Tabs with A and C, then B.
        for (const Button& member : screen.buttons)
        {
            if (member.holder != button.holder)
                continue;
            const int go = w.Take(), btf = w.Take();
            WriteButton(w, layout, member, go, btf, htf);
            held.push_back("@" + std::to_string(btf));
        }
        std::swap(w.out, inner.out);
        w.GameObject(hgo, htf, button.holder, {}, layout.layer);
        // No offset and no scale, so moving a button under a holder does not move it on the
        // screen.
        w.Transform(htf, hgo, Vector3f::zero, Quaternionf::identity(), Vector3f::one, tf, held);
        w.out << inner.out.str();
        children.push_back("@" + std::to_string(htf));
    }
}

void WriteScreen(Writer& w, const LayoutReader& layout, const Screen& screen)
{
    if (screen.row)
    {
        // The button is the prefab's root itself: it takes the row's own IDs and has no father.
        WriteButton(w, layout, screen.buttons[0], screen.id, screen.id + 1, 0);
        return;
    }
    const int tf = screen.id + 1;
    std::vector<std::string> children;
    Writer inner(0);
    std::vector<std::pair<int, int>> rootComponents;
    int animation = 0, clip = 0;
    if (screen.holdsScale)
    {
        // Two IDs are taken only when the scale is held, so adding a hold-scale line shifts the
        // counted IDs after it.
        animation = w.Take();
        clip = w.Take();
        rootComponents.push_back({kAnimationClass, animation});
    }
    const std::vector<int> rootScripts = TakeScripts(w, screen.scripts, rootComponents);
    // From here until the swap back, everything written goes into the side stream, so that the
    // root can come first although it lists its children.
    std::swap(w.out, inner.out);
    // The screen's own labels come first among its children, so the first
    // text found under a screen is its own, not a button's.
    for (const Label& label : screen.labels)
        WriteLabel(w, layout, label.name, label.text, Vector3f(label.x, label.y, -1.0f), label.size, tf, children,
                   layout.layer, Quaternionf::identity(), &label);
    WriteScreenButtons(w, layout, screen, tf, children);
    // Objects and panels after the buttons, each with its scripts.
    for (const Part& part : screen.parts)
    {
        const int go = w.Take(), ptf = w.Take();
        std::vector<std::pair<int, int>> components;
        int filter = 0, renderer = 0, sprite = 0;
        // Without a material the part is only a Transform and its scripts, and sprite stays 0,
        // which skips the drawing objects below.
        if (!part.material.empty())
        {
            filter = w.Take();
            renderer = w.Take();
            sprite = w.Take();
            components = {{kMeshFilterClass, filter}, {kMeshRendererClass, renderer}, {kScriptClass, sprite}};
        }
        const std::vector<int> ids = TakeScripts(w, part.scripts, components);
        w.GameObject(go, ptf, part.name, components, layout.layer);
        w.Transform(ptf, go, Vector3f(part.x, part.y, part.z), Quaternionf::identity(), part.scale, tf, {});
        if (sprite != 0)
        {
            w.out << "object " << filter << " MeshFilter\n    m_GameObject @" << go << "\n";
            w.out << "object " << renderer << " MeshRenderer\n    m_GameObject @" << go << "\n    m_Enabled true\n"
                  << "    m_Materials [" << part.material << "]\n";
            w.Script(sprite, go, layout.references.at("sprite-script"),
                     {"width " + Number(part.width), "height " + Number(part.height)});
        }
        WriteScripts(w, go, part.scripts, ids);
        children.push_back("@" + std::to_string(ptf));
    }
    std::swap(w.out, inner.out);
    w.GameObject(screen.id, tf, screen.name, rootComponents, layout.layer);
    // The root keeps the scale from the layout's scale line; the held one comes only from the clip
    // below.
    w.Transform(tf, screen.id, screen.at, Quaternionf::identity(), screen.scale, 0, children);
    if (screen.holdsScale)
    {
        // One still key, held for ever, played from the first frame: the
        // scale takes hold only once whatever made the screen has put its
        // children under it.
        const std::string still = "inSlope {x 0 y 0 z 0} outSlope {x 0 y 0 z 0}";
        w.out << "object " << animation << " Animation\n    m_GameObject @" << screen.id << "\n    m_Enabled true\n"
              << "    m_Animation @" << clip << "\n    m_Animations [ @" << clip << " ]\n    m_PlayAutomatically true\n";
        // Both keys hold the same value, so the curve is flat wherever it is read.
        w.out << "object " << clip << " AnimationClip\n    m_Name " << Quoted(screen.name + " scale") << "\n    m_WrapMode 8\n"
              << "    m_ScaleCurves [ { path \"\" curve { m_Curve [\n"
              << "        { time 0 value " << Vector(screen.heldScale) << " " << still << " }\n"
              << "        { time 1 value " << Vector(screen.heldScale) << " " << still << " }\n"
              << "    ] m_PreInfinity 2 m_PostInfinity 2 } } ]\n";
    }
    // The root's scripts are written before the children, which follow from the side stream.
    WriteScripts(w, screen.id, screen.scripts, rootScripts);
    w.out << inner.out.str();
}
} // namespace

// Builds the whole description in memory. out is assigned only at the end, so on failure it keeps
// its former value and error gives the reason.
bool GenerateHallDescription(const std::string& layoutText, const std::string& layoutPath, std::string& out,
                             std::string& error)
{
    LayoutReader layout(layoutPath);
    if (!layout.Read(layoutText))
    {
        error = layout.error;
        return false;
    }
    const size_t slash = layoutPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : layoutPath.substr(0, slash + 1);
    std::vector<std::string> stopNames, keys;
    std::map<std::string, std::string> names;
    if (!ReadNames(layout.names[0] == '/' ? layout.names : folder + layout.names, stopNames, keys, names, error))
    {
        error = layoutPath + ": " + error;
        return false;
    }

    Writer w(layout.nextId);
    w.out << "# Generated from " << layoutPath << ".\nfile " << layout.level << "\n";
    // The camera-path object and its clips.
    const int pathGo = layout.pathId, pathTf = pathGo + 1, pathAnimation = pathGo + 2;
    std::vector<int> clips;
    // The clips' IDs are taken ahead because the Animation lists them before they are written.
    for (int i = 0; i < kStopCount; ++i)
        clips.push_back(w.Take());
    w.GameObject(pathGo, pathTf, names["CameraPath"], {{kAnimationClass, pathAnimation}});
    // The path starts at the view of stop 0, which is also where the first clip begins, and
    // carries the rig as its child.
    w.Transform(pathTf, pathGo, StopView(layout.stops[0]).position, StopView(layout.stops[0]).rotation, Vector3f::one,
                0, {layout.rig});
    w.out << "object " << pathAnimation << " Animation\n    m_GameObject @" << pathGo << "\n    m_Enabled true\n"
          << "    m_Animation @" << clips[0] << "\n    m_Animations [";
    for (int id : clips)
        w.out << " @" << id;
    // The clips do not start by themselves; something else has to play them.
    w.out << " ]\n    m_PlayAutomatically false\n";
    for (int i = 0; i < kStopCount; ++i)
    {
        // After the last stop comes the first again: for 17, (17 + 1) % 18 is 0. Each clip ends in
        // the view where the next one starts.
        const int j = (i + 1) % kStopCount;
        // The name joins the two stops' keys with the separator between them, so a change in the
        // names file renames the clips.
        WriteClip(w, clips[i], keys[i] + names["SegmentSeparator"] + keys[j], StopView(layout.stops[i]),
                  StopView(layout.stops[j]));
    }
    // Has to come before the stops, which look up their mesh and the shared material in the
    // result.
    const CabinetAssets cabinets = WriteCabinetAssets(w, layout);
    for (int i = 0; i < kStopCount; ++i)
        WriteStop(w, layout, layout.stops[i], stopNames[i], names, cabinets);
    if (!layout.screens.empty() || !layout.includes.empty())
    {
        // Starts the second file of the same description. The ID counter is not reset, so counted
        // IDs do not repeat between the two files.
        w.out << "file " << layout.screensFile << "\n";
        for (const std::string& file : layout.includes)
            w.out << "include " << Quoted(file) << "\n";
        for (const Screen& screen : layout.screens)
            WriteScreen(w, layout, screen);
    }
    out = w.out.str();
    return true;
}
