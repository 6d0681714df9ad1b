// The news feed's scripts on a running runtime: the flat XML reader (its
// element records, its limits and bounded random input), the records text,
// the choice of the next item, the popup's picture size, the cache file
// names, the attribute reader and the news document's reader, the image
// display's frame cycle and the popup's link, rotation and resume.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "tests/support/mono/ScriptComponentEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace scripttest;

namespace
{
// Each test hands a managed fixture script its inputs, calls one of the script's methods by name
// and compares the text it returns, so a whole parse tree, record list or popup state is checked
// as one string. The document test adds real folders and files, and several tests also count the
// log's reports. Preferences are deleted before each test and the device state is cleared after
// it, because the show counts, switches and texts would otherwise carry over. The display and
// popup tests also run engine frames between calls, so there the order of calls and frames is part
// of what is tested.
MonoString* Text(const std::string& text)
{
    return mono_string_new(mono_domain_get(), text.c_str());
}

class NewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture = AddScript(go, "NewsFixture", "Fixture");
        ASSERT_NE(fixture, nullptr);
        // Expectations such as "hi:0/0/0" and "(none)" hold only from an empty store, so this
        // comes before any test body.
        CallScript(*fixture, "DeleteAllPrefs");
    }
    void TearDown() override
    {
        // Has to come first: it is a call on the fixture component, which the next line destroys.
        CallScript(*fixture, "ClearDevice");
        DestroyEverything();
    }

    // Each argument is either a managed object or the address of a value such as an int or float,
    // the form the runtime's invoke takes. An addressed variable must live until the call returns,
    // which is why the tests keep their numbers in named locals.
    std::string Call(const char* method, std::vector<void*> arguments = {})
    {
        return ManagedToString(CallScript(*fixture, method, arguments.data(), static_cast<int>(arguments.size())));
    }
    std::string Call1(const char* method, const std::string& text) { return Call(method, {Text(text)}); }
    // T has to be the exact C++ counterpart of the boxed type (int for a 32-bit integer, float for
    // a single), since the unboxed bytes are read without a check. A null result reads as T(),
    // that is 0.
    template <typename T>
    T CallValue(const char* method)
    {
        MonoObject* boxed = CallScript(*fixture, method);
        return boxed != nullptr ? *static_cast<T*>(mono_object_unbox(boxed)) : T();
    }

    GameObject* go = nullptr;
    MonoBehaviour* fixture = nullptr;
};

// The dump writes an element as its kind, a colon and its tag text, with its children in brackets.
// The rows show 1 for the root, 2 for a "<?" or "<!DOCTYPE" tag, 3 for a start and end pair, 5 for
// a self-closed tag, 6 for a comment and 7 for text. So "<a>x</a>" reads as 1:[3:a[7:x]].
TEST_F(NewsTest, TheFlatReaderGivesKindsTrimmedTagTextsAndOneTextChild)
{
    // The accepted rows also fix the tolerance: a line break inside a tag stays in its text, while
    // spaces around a name are trimmed before the end tag is matched, so "< a >" is closed by "</
    // a>". A ">" inside a comment does not end it.
    struct Row
    {
        const char* xml;
        const char* tree; // "null": refused
    } rows[] = {
        {"", "1:"},
        {"<?xml version=\"1.0\"?>\n<!-- note > here -->\n<root a=\"1\">\n  <p> hi there </p>\n  <e x=\"y\" />\n</root>",
         "1:[2:?xml version=\"1.0\"?,6:!-- note > here --,3:root a=\"1\"[3:p[7:hi there],5:e x=\"y\"]]"},
        // Text next to a sibling tag is not kept; an empty pair has no child.
        {"<a>lead<b/>tail</a><c>  </c>", "1:[3:a[5:b],3:c]"},
        {"<a\nname=\"v\">t</a >", "1:[3:a\nname=\"v\"[7:t]]"},
        {"< a >x</ a>", "1:[3:a[7:x]]"},
        {"<!DOCTYPE feed><a/>", "1:[2:!DOCTYPE feed,5:a]"},
        {"<a><b></a></b>", "null"},
        {"<a>", "null"},
        {"</a>", "null"},
        {"<a>x", "null"},
        {"<a", "null"},
        {"<>", "null"},
        {"< / >", "null"},
        {"<!-- never closed", "null"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Call1("ParseDump", row.xml), row.tree) << row.xml;
}

// Both limits are inclusive: 64 levels and a size of 1 << 20 = 1,048,576 still parse, and one more
// of either is refused.
TEST_F(NewsTest, TheFlatReaderRefusesDeepNestingAndLongTexts)
{
    int depth = 64, deeper = 65, exact = 1 << 20, longer = (1 << 20) + 1;
    EXPECT_EQ(Call("Nested", {&depth}), "parsed");
    EXPECT_EQ(Call("Nested", {&deeper}), "refused");
    EXPECT_EQ(Call("Oversized", {&exact}), "parsed");
    EXPECT_EQ(Call("Oversized", {&longer}), "refused");
}

TEST_F(NewsTest, SeededGarbageNeverThrowsFromTheReaders)
{
    // Fixed seeds make a failure repeatable; the four of them at 400 rounds give 1,600 inputs.
    for (int seed : {1, 2, 3, 4104})
    {
        int rounds = 400;
        const std::string result = Call("Garbage", {&seed, &rounds});
        // A search that may start only at position 0 is a prefix test. The rest of the result is
        // left open and is printed when the prefix is missing.
        EXPECT_EQ(result.rfind("ok ", 0), 0u) << "seed " << seed << ": " << result;
    }
}

// Tabs separate the fields of a record and line breaks separate records. The dump gives id, the
// three counts, the three times and the taps, so the first text reads as
// a:1/2/3:130000000000000000/5/6:7.
TEST_F(NewsTest, RecordsAreReadByKeyWithUnknownKeysReportedAndBadNumbersAsZero)
{
    // Every field has a value of its own, so two swapped fields would show. The first time needs
    // 64 bits.
    const std::string written = "id=a\thallEntered=1\tresumed=2\treturned=3\thallEnteredTime=130000000000000000\t"
                                "resumedTime=5\treturnedTime=6\ttaps=7";
    EXPECT_EQ(Call1("RoundTrip", written), written) << "the writer's order and separators";
    // In the third row the id may follow another key, the blank line makes no record and "nokey"
    // without an equals sign is passed over. "x" and a number beyond 64 bits both become 0. In the
    // last row the value begins after the first equals sign, so "id=d=e" gives the id "d=e".
    struct Row
    {
        const char* text;
        const char* records;
    } rows[] = {
        {"", ""},
        {written.c_str(), "a:1/2/3:130000000000000000/5/6:7"},
        {"taps=4\tid=b\n\nid=c\tresumed=x\tnokey\treturnedTime=99999999999999999999", "b:0/0/0:0/0/0:4;c:0/0/0:0/0/0:0"},
        {"id=d=e\tcolour=red", "d=e:0/0/0:0/0/0:0"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Call1("ReadRecords", row.text), row.records) << row.text;
    // The table's last row has already reported the same key and value; without clearing, the
    // count below would be 2.
    ClearReports();
    Call1("ReadRecords", "id=d\tcolour=red");
    EXPECT_EQ(CountReports("news records: unknown key 'colour' with value 'red'"), 1);
}

TEST_F(NewsTest, TheNextItemIsTheFirstNeverShownElseTheLeastShownUntappedRotatingOne)
{
    // In the first row A has the fewest shows, yet its rule O bars it after one, so C with 2 shows
    // beats B with 3. One tap on C hands the choice to B. D with no shows wins under R and O
    // alike, an N item is passed over even at 0 shows, and equal counts go to the earlier item.
    struct Row
    {
        const char* items; // id:rule:shows:taps
        int phase;
        const char* chosen;
    } rows[] = {
        {"A:O:1:0 B:R:3:0 C:R:2:0", 1, "C"},
        {"A:O:1:0 B:R:3:0 C:R:2:1", 1, "B"},
        {"A:O:1:0 B:R:3:0 C:R:2:0 D:R:0:0", 1, "D"},
        {"A:O:1:0 B:R:3:0 C:R:2:0 D:O:0:0", 1, "D"},
        {"A:N:0:0 B:R:2:0", 1, "B"},
        {"A:R:2:0 B:R:2:0", 0, "A"},
        {"A:O:1:0 B:R:1:3", 2, "none"},
    };
    for (const Row& row : rows)
    {
        int phase = row.phase;
        EXPECT_EQ(Call("Choose", {Text(row.items), &phase}), row.chosen) << row.items;
    }
    // An R item with no shows and no taps would otherwise be chosen, so "none" can come only from
    // the switch.
    int off = 0, phase = 1;
    // The temporary vector lives to the end of the full expression, so its data pointer stays
    // valid throughout the call.
    CallScript(*fixture, "SetNewsEnabled", std::vector<void*>{&off}.data(), 1);
    EXPECT_EQ(Call("Choose", {Text("A:R:0:0"), &phase}), "none") << "news switched off";
}

// Sizes are in units that make the screen 1024 high, so a 1024 x 768 screen measures 1365.33 x
// 1024 and one pixel is 1.3333 units. A 300 x 200 picture fits and becomes 400 x 266.67. One of
// 2048 x 512 is too wide, and is scaled by 1365.33 / 2048 to 1365.33 x 341.33.
TEST_F(NewsTest, ThePopupPictureKeepsItsPixelsWhenItFitsElseFitsTheScreen)
{
    struct Row
    {
        // The screen's size in pixels, then the picture's.
        float width, height, tw, th;
        const char* size;
    } rows[] = {
        {1024, 768, 2048, 512, "1365.33 x 341.33"},
        {1024, 768, 2048, 1536, "1365.33 x 1024.00"},
        {768, 1024, 640, 960, "640.00 x 960.00"},
        {768, 1024, 512, 2048, "256.00 x 1024.00"},
        {1024, 768, 300, 200, "400.00 x 266.67"},
    };
    // The row is copied because Call takes plain void pointers, which cannot point at the fields
    // of a const row.
    for (Row row : rows)
        EXPECT_EQ(Call("Fit", {&row.width, &row.height, &row.tw, &row.th}), row.size)
            << row.width << "x" << row.height << " picture " << row.tw << "x" << row.th;
}

// The first two addresses differ only in the host and still get different names. The extension is
// read without the query and in lower case, so "x.JPG?size=2" ends in .jpg; an address without a
// picture extension gets .img.
TEST_F(NewsTest, CacheNamesHashTheWholeAddressAndKeepOnlyPictureExtensions)
{
    struct Row
    {
        const char* address;
        const char* name;
    } rows[] = {
        {"http://h/a.png", "a0332562f7ec10ac.png"},
        {"http://g/a.png", "97bc9011818907d5.png"},
        {"https://h/p/x.JPG?size=2", "88cd0d9f6f13bb2e.jpg"},
        {"http://h/feed", "48c4ec94aa5da9ca.img"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Call1("CacheName", row.address), row.name) << row.address;
    // A slash in the name would lead out of the cache folder, so the address's path may enter the
    // name only through the hash.
    EXPECT_EQ(Call1("CacheName", "http://h/../../etc/passwd").find('/'), std::string::npos);
}

// A value runs to its closing quote, so the equals signs in its query survive, and spaces around
// the attribute's own equals sign are allowed. The dump is ordered by name, not by place in the
// tag.
TEST_F(NewsTest, AttributesKeepValuesWithEqualsSignsAndSkipUnquotedOnes)
{
    EXPECT_EQ(Call1("Attributes", "item id=\"a\" portrait = \"http://h/p.png?w=2&h=3\" bare=x empty=\"\""),
              "empty=|id=a|portrait=http://h/p.png?w=2&h=3");
}

TEST_F(NewsTest, NewsItemsPairTheirAddressesAndKeepCountsUntilTheVersionChanges)
{
    // "hi" has no plain portrait, so its portraitHi fills both places. "half" lacks a landscape
    // picture and is dropped, as is the item without attributes. "odd" stays although its rule and
    // one attribute are unknown.
    const std::string v3 =
        "<arcadefeed><items version=\"3\">"
        "<item id=\"hi\" portraitHi=\"file:///none/p.png\" landscape=\"file:///none/l.png\" ruleResume=\"rotating\"/>"
        "<item id=\"half\" portrait=\"file:///none/p2.png\"/>"
        "<item id=\"odd\" portrait=\"file:///none/a.png\" landscape=\"file:///none/b.png\" ruleHall=\"sometimes\" colour=\"red\"/>"
        "<item/>"
        "</items></arcadefeed>";
    ClearReports();
    // The dump lists each item's addresses and its three show rules, then the records, then the
    // version. ruleResume is the second rule, hence Once,Rotating,Once for "hi".
    EXPECT_EQ(Call1("ReadNews", v3),
              "hi(file:///none/p.png,file:///none/l.png,file:///none/p.png,file:///none/l.png,Once,Rotating,Once,) "
              "odd(file:///none/a.png,file:///none/b.png,file:///none/a.png,file:///none/b.png,Once,Once,Once,) | "
              "hi:0/0/0:0/0/0:0;odd:0/0/0:0/0/0:0 | version 3");
    EXPECT_EQ(CountReports("news feed: unknown show rule 'sometimes', taken as Once"), 1);
    EXPECT_EQ(CountReports("news feed: unknown item attribute 'colour'"), 1);

    // 1 selects the second of the three counts, so the record changes from 0/0/0 to 0/1/0.
    int resumed = 1;
    CallScript(*fixture, "Shown", std::vector<void*>{Text("hi"), &resumed}.data(), 2);
    CallScript(*fixture, "Tap", std::vector<void*>{Text("odd")}.data(), 1);
    const std::string again = Call1("ReadNews", v3);
    // The pattern stops after the first time, because the second one now holds the moment of the
    // showing and cannot be predicted.
    EXPECT_NE(again.find("hi:0/1/0:0/"), std::string::npos) << again;
    EXPECT_NE(again.find(";odd:0/0/0:0/0/0:1"), std::string::npos) << again;

    std::string v4 = v3;
    // 11 is the length of the text version="3" with its quotes.
    v4.replace(v4.find("version=\"3\""), 11, "version=\"4\"");
    // The document is read twice here, once for the text and once for the cut position. Both
    // readings give the same text, since nothing is shown or tapped between them. The cut drops
    // the item list and keeps the records and version.
    EXPECT_EQ(Call1("ReadNews", v4).substr(Call1("ReadNews", v4).find(" | ")),
              " | hi:0/0/0:0/0/0:0;odd:0/0/0:0/0/0:0 | version 4")
        << "a new version resets the counts";
}

// A folder or an empty file is no document: the feed takes none and the log
// names the document (its address without credentials or query) and why.
TEST_F(NewsTest, AFolderOrAnEmptyFileIsNoDocumentAndTheLogNamesIt)
{
    // mkdtemp writes the final name over the six X's, so the pattern has to be a writable array.
    char pattern[] = "/tmp/news-documents-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string empty = folder + "/empty.xml";
    FILE* file = std::fopen(empty.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // The folder appears once without text and once with a valid document, so being a folder
    // decides before the text is looked at. A text of blanks and line breaks counts as empty.
    struct Row
    {
        std::string address;
        std::string text;
        std::string taken;
        std::string report; // empty: none
    };
    const Row rows[] = {
        {"file://" + folder, "", "(none)", "news feed: the news document file://" + folder + " is a folder, not a document"},
        {"file://" + folder, "<arcadefeed/>", "(none)",
         "news feed: the news document file://" + folder + " is a folder, not a document"},
        {"file://" + empty, "", "(none)", "news feed: the news document file://" + empty + " is empty"},
        {"http://user:pw@feed.example/news.xml?key=secret#top", " \n", "(none)",
         "news feed: the news document http://feed.example/news.xml is empty"},
        {"http://feed.example/news.xml", "<arcadefeed/>", "<arcadefeed/>", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.address);
        ClearReports();
        EXPECT_EQ(Call("CheckDocument", {Text(row.address), Text(row.text)}), row.taken);
        EXPECT_EQ(CountReports(row.report), row.report.empty() ? 0 : 1);
        // Together with the count above, this shows that the expected report came once and that
        // nothing else was logged.
        EXPECT_EQ(Reports().size(), row.report.empty() ? 0u : 1u);
        EXPECT_EQ(CountReports("secret") + CountReports("pw@"), 0);
    }
    // rmdir removes only an empty folder, so the file has to go first.
    std::remove(empty.c_str());
    rmdir(folder.c_str());
}

// A text's key is built from the element and attribute names: text under cruzell is stored as
// cruzell_notification_text, while day_phrase_ is joined directly with dayphrase3. "FALSE" is read
// regardless of case.
TEST_F(NewsTest, TheSettingsSectionSetsSwitchesAndStoresOrDeletesTexts)
{
    Call1("ReadNews", "<arcadefeed><settings remind_day1=\"FALSE\" remind_day3=\"maybe\" remind_day7=\"false\">"
                      "<cruzell text=\"{0}! Back to {1}?\"/>"
                      "<day_phrase_ dayphrase3=\"Three long days\"/></settings></arcadefeed>");
    EXPECT_EQ(Call("Switches"), "False True False") << "a switch that is no boolean stays";
    EXPECT_EQ(Call1("Stored", "cruzell_notification_text"), "{0}! Back to {1}?");
    EXPECT_EQ(Call1("Stored", "cruzell_notification_action"), "(none)");
    EXPECT_EQ(Call1("Stored", "day_phrase_dayphrase3"), "Three long days");
    EXPECT_EQ(Call1("Stored", "day_phrase_dayphrase1"), "(none)");
}
TEST_F(NewsTest, TheDisplayCyclesItsSlotsByTimeTimesRateAndANewSetReleasesOnlyDownloadedTextures)
{
    int count = 2;
    float fps = 1.0f;
    CallScript(*fixture, "MakeDisplay", std::vector<void*>{&count, &fps}.data(), 2);
    // One letter per slot: p for a slot on the placeholder, t for one that has its texture.
    EXPECT_EQ(Call("DisplaySlots"), "pt") << "slot 0 still waits for its picture";
    // The frame's time (below the engine's longest step), the slot the
    // display put up, and the slot of that time: integer part of time x
    // rate, modulo the two slots.
    std::string frames, expected;
    // Twelve steps of 0.25 cover three seconds. At a rate of 1 a slot lasts four frames, so both
    // slots come up.
    for (int i = 0; i < 12; ++i)
    {
        RunFrame(0.25);
        frames += std::to_string(CallValue<int>("DisplayFrame"));
        expected += std::to_string(static_cast<int>(CallValue<float>("Now") * 1.0) % 2);
    }
    EXPECT_EQ(frames, expected);
    // Without these two checks a display stuck on one slot could pass, if the expected run held
    // that slot alone.
    EXPECT_NE(expected.find("0"), std::string::npos);
    EXPECT_NE(expected.find("1"), std::string::npos);

    count = 3;
    fps = 0.0f;
    CallScript(*fixture, "MakeDisplay", std::vector<void*>{&count, &fps}.data(), 2);
    RunFrame(0.02);
    EXPECT_EQ(Call("DownloadedAlive"), "111 placeholder kept");
    // Two more seconds pass, but time x 0 stays 0, and 0 modulo three slots is slot 0.
    for (int i = 0; i < 4; ++i)
        RunFrame(0.5);
    EXPECT_EQ(CallValue<int>("DisplayFrame"), 0) << "a rate of 0 keeps the first slot";
    count = 1;
    CallScript(*fixture, "MakeDisplay", std::vector<void*>{&count, &fps}.data(), 2);
    RunFrame(0.02);
    // The three-frame set's downloaded slots 1 and 2 went with it.
    EXPECT_EQ(Call("DisplaySlots"), "p");
}

// The state text gives the popup, the item's taps and resume shows, whether the next popup is
// suppressed, and the size of the picture on view. The portrait picture is 4x8 and the landscape
// one 8x4, so the size tells which is up.
TEST_F(NewsTest, ThePopupCountsALinkOnceFollowsItOutsideAndClosesOnTheResume)
{
    int portrait = 1;
    CallScript(*fixture, "Turn", std::vector<void*>{&portrait}.data(), 1);
    CallScript(*fixture, "MakePopup", std::vector<void*>{Text("https://arcade.example/news")}.data(), 1);
    RunFrame(0.02);
    EXPECT_EQ(Call("PopupState"), "open showing True taps 0 resumed 1 suppressed False shows 4x8");
    int landscape = 3;
    CallScript(*fixture, "Turn", std::vector<void*>{&landscape}.data(), 1);
    EXPECT_EQ(Call("PopupState"), "open showing True taps 0 resumed 1 suppressed False shows 8x4")
        << "turning swaps the picture";
    // The second press must change nothing: the count stays at 1.
    CallScript(*fixture, "PressLink");
    CallScript(*fixture, "PressLink");
    EXPECT_EQ(Call("PopupState"), "open showing True taps 1 resumed 1 suppressed True shows 8x4")
        << "one tap counted, the next resume's popup suppressed, the popup stays";
    // The resume closes the popup without counting another show, so "resumed" remains 1.
    CallScript(*fixture, "Resume");
    RunFrame(0.02);
    EXPECT_EQ(Call("PopupState"), "closed showing False taps 1 resumed 1 suppressed True");

    // An empty link leads nowhere outside, so there is no return to wait for: the press itself
    // closes the popup and the next one is not suppressed.
    CallScript(*fixture, "MakePopup", std::vector<void*>{Text("")}.data(), 1);
    CallScript(*fixture, "PressLink");
    RunFrame(0.02);
    EXPECT_EQ(Call("PopupState"), "closed showing False taps 1 resumed 1 suppressed False")
        << "an item without a link counts the tap and closes";
}
} // namespace
