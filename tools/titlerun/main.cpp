// titlerun: runs one emulated title headless, the way the cabinet scripts do.
//
//   titlerun TITLE [--roms DIR] [--rom ROLE=FILE]... [--frames N] [--skip-startup]
//            [--variant N] [--png OUT.png] [--sounds] [--bench]
//
// It calls the title's entry points in the scripts' order: Initialize with the
// title's texture size, every ROM loader with DIR/ROLE.bin (by default the
// build's home-made set, <build>/roms/TITLE), SkipStartup when asked, then per
// frame UpdateControls, RunForOneFrame, GetPlayedSounds and the render calls,
// and Dispose at the end.
//
//   --variant  the title variant its program loader is given (Dunvarra: 0-2;
//              0 when not given); other titles have none
//   --sounds   a line per frame that reported events: "frame N: (kind,code) ..."
//              with N counted from 1 after start-up
//   --png      the last frame's upload as a PNG; a title with several render
//              calls writes OUT-0.png, OUT-1.png, ... in render order. Only
//              that frame's uploads are copied, and only with --png, so the
//              other frames cost what they cost a cabinet.
//   --bench    "TITLE: N frames in S s, F frames per second, E emulated s per
//              wall s": the emulated time is N / 60 s, one frame being one
//              frame of the board's video, which a cabinet shows at 60 per
//              second, so E at or above 1 keeps up with the cabinet; then
//              "TITLE: render and upload R s, P% of the time", the time of the
//              title's render calls (drawing, conversion, upload)
#include "Assets/Cabinets/Code/T11Boards/CruzellEntryPoints.h"
#include "Assets/Cabinets/Code/M6809Boards/M6809BoardEntryPoints.h"
#include "Assets/Cabinets/Code/M68000Boards/M68000BoardTitleRun.h"
#include "Assets/Cabinets/Code/Z80Boards/MazewickEntryPoints.h"
#include "Assets/Cabinets/Code/Z80Boards/TileBoardEntryPoints.h"
#include "Assets/Cabinets/Code/Drivers/TitleUpload.h"
#include "Assets/Cabinets/Code/TMS34010Boards/TmsBoardEntryPoints.h"

#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Ties a ROM image to the function that takes it. A row lists these in loading order, and main
// stops at the first one whose load returns 0.
struct RomRole
{
    // Serves both as the ROLE key that --rom accepts and as the default file's base name, so
    // "tiles" is read from DIR/tiles.bin. Renaming a role therefore means renaming its file too.
    const char* role;
    // Used only in the message for a refused image; the call itself goes through load, which may
    // be a lambda doing more than this one entry point.
    const char* entryPoint;
    // Returns 0 when the image is refused. An empty file arrives as a null pointer with length 0.
    int (*load)(const uint8_t* data, int length);
};

// Wraps one render function pointer, so that a title with several pictures per frame can list
// several calls.
struct RenderCall
{
    void (*render)(int texture, int width, int height);
};

// One row per title: its ROM roles in loading order, its texture and its
// entry points.
struct TitleRow
{
    // Matched exactly, with case, against the first argument. It is also the name of the title's
    // folder under the default ROM root.
    const char* name;
    std::vector<RomRole> roles;
    int textureWidth;
    int textureHeight;
    // Runs before the first ROM loader; a result of 0 ends the run.
    int (*initialize)(int width, int height);
    int (*dispose)();
    void (*skipStartup)();
    void (*updateControls)(int port, int value);
    void (*runForOneFrame)();
    // Fills at most maximum entries. main reads them up to the first -1, so a frame without events
    // must still store -1 in the first entry.
    void (*getPlayedSounds)(int32_t* destination, int maximum);
    // Called in this order each frame. The order also decides the -0, -1, -2 numbering of the PNG
    // files.
    std::vector<RenderCall> renders;
    // Sets the variant the loaders pass on; null for a title without variants.
    void (*setVariant)(int variant) = nullptr;
    // This and setVariant come last and have defaults, so a row for a title without variants can
    // leave both out. The rows are filled by position, so a new field placed further up would
    // shift the values of every row.
    int variants = 0; // number of variants, 0 to variants - 1
};

// A title's emulated frames per second: one board video frame per
// RunForOneFrame, shown by the cabinet at the display's 60 per second.
constexpr double kEmulatedFramesPerSecond = 60.0;

// Hands out a reference to one table that lives until the program ends, which lets main keep a
// plain pointer to the chosen row.
const std::vector<TitleRow>& Titles()
{
    // Where a title needs its CPU set up after its ROMs, that call is chained to the loader of its
    // last role, so the last role must stay last; a failing CPU set-up is then reported as that
    // ROM being refused. Stakewell and Blastmere also run their real Initialize there, with the
    // texture size written out a second time, so a new size must be changed both in the row and in
    // its lambda. Their initialize field just returns 1 to let main go on to the loaders.
    static const std::vector<TitleRow> titles = {
        {"tromplex",
         {{"tiles", "Tromplex_InitTiles", Tromplex_InitTiles},
          {"sprites", "Tromplex_InitSprites", Tromplex_InitSprites},
          {"program", "Tromplex_InitProgram", Tromplex_InitProgram}},
         512, 512, Tromplex_Initialize, Tromplex_Dispose, Tromplex_SkipStartup, Tromplex_UpdateControls,
         Tromplex_RunForOneFrame, Tromplex_GetPlayedSounds, {{Tromplex_Render}}},
        {"frothbar",
         {{"tiles", "Frothbar_InitTiles", Frothbar_InitTiles},
          {"sprites", "Frothbar_InitSprites", Frothbar_InitSprites},
          {"program", "Frothbar_InitProgram", Frothbar_InitProgram}},
         512, 512, Frothbar_Initialize, Frothbar_Dispose, Frothbar_SkipStartup, Frothbar_UpdateControls,
         Frothbar_RunForOneFrame, Frothbar_GetPlayedSounds, {{Frothbar_Render}}},
        {"roadvane",
         {{"alpha", "Roadvane_InitAlpha", Roadvane_InitAlpha},
          {"tiles", "Roadvane_InitTiles", Roadvane_InitTiles},
          {"sprites", "Roadvane_InitSprites", Roadvane_InitSprites},
          {"program", "Roadvane_InitProgram", Roadvane_InitProgram}},
         512, 512, Roadvane_Initialize, Roadvane_Dispose, Roadvane_SkipStartup, Roadvane_UpdateControls,
         Roadvane_RunForOneFrame, Roadvane_GetPlayedSounds, {{Roadvane_Render}}},
        {"mazewick",
         {{"rom", "Mazewick_InitializeRom",
           [](const uint8_t* d, int n) { return Mazewick_InitializeRom(d, n) != 0 && Mazewick_InitializeCPU() != 0 ? 1 : 0; }}},
         512, 512, Mazewick_Initialize, Mazewick_Dispose, Mazewick_SkipStartup, Mazewick_UpdateControls,
         Mazewick_RunForOneFrame, Mazewick_GetPlayedSounds, {{Mazewick_Render}}},
        {"orbalon",
         {{"base", "Orbalon_InitializeBaseRom", Orbalon_InitializeBaseRom},
          {"bank", "Orbalon_InitializeBankRom",
           [](const uint8_t* d, int n) { return Orbalon_InitializeBankRom(d, n) != 0 && Orbalon_InitializeCPU() != 0 ? 1 : 0; }}},
         512, 256, [](int w, int h) { return Orbalon_Initialize(w, h) != 0 && Orbalon_InitializeMem() != 0 ? 1 : 0; },
         Orbalon_Dispose, [] { Orbalon_SkipStartup(); }, Orbalon_UpdateControls, Orbalon_RunForOneFrame,
         Orbalon_GetPlayedSounds, {{Orbalon_Render}}},
        {"plumora",
         {{"base", "Plumora_InitializeBaseRom", Plumora_InitializeBaseRom},
          {"bank", "Plumora_InitializeBankRom",
           [](const uint8_t* d, int n) { return Plumora_InitializeBankRom(d, n) != 0 && Plumora_InitializeCPU() != 0 ? 1 : 0; }}},
         512, 256, [](int w, int h) { return Plumora_Initialize(w, h) != 0 && Plumora_InitializeMem() != 0 ? 1 : 0; },
         Plumora_Dispose, [] { Plumora_SkipStartup(); }, Plumora_UpdateControls, Plumora_RunForOneFrame,
         Plumora_GetPlayedSounds, {{Plumora_Render}}},
        {"cruzell",
         {{"alpha", "Cruzell_LoadAlphaRom", Cruzell_LoadAlphaRom},
          {"playfield", "Cruzell_LoadPlayfieldRom", Cruzell_LoadPlayfieldRom},
          {"mob", "Cruzell_LoadMobRom", Cruzell_LoadMobRom},
          {"fixed", "Cruzell_LoadFixedCPU", Cruzell_LoadFixedCPU},
          {"paged", "Cruzell_LoadPagedRom",
           [](const uint8_t* d, int n) { return Cruzell_LoadPagedRom(d, n) != 0 && Cruzell_InitializeCPU() != 0 ? 1 : 0; }}},
         512, 512, Cruzell_Initialize, Cruzell_Dispose, Cruzell_SkipStartup, Cruzell_UpdateControls,
         Cruzell_RunForOneFrame, Cruzell_GetPlayedSounds,
         {{[](int t, int w, int h) { Cruzell_Render(t, 0, w, h); }}, {[](int t, int w, int h) { Cruzell_Render(t, 1, w, h); }},
          {[](int t, int w, int h) { Cruzell_Render(t, 2, w, h); }}}},
        // The TMS34010 titles load their three images before Initialize.
        {"stakewell",
         {{"eerom", "Stakewell_InitializeEerom", Stakewell_InitializeEerom},
          {"rom", "Stakewell_InitializeRom", Stakewell_InitializeRom},
          {"image", "Stakewell_InitializeImageRom",
           [](const uint8_t* d, int n) { return Stakewell_InitializeImageRom(d, n) != 0 && Stakewell_Initialize(512, 512) != 0 && Stakewell_InitializeCPU() != 0 ? 1 : 0; }}},
         512, 512, [](int, int) { return 1; }, Stakewell_Dispose, Stakewell_SkipStartup, Stakewell_UpdateControls,
         Stakewell_RunForOneFrame, Stakewell_GetPlayedSounds, {{Stakewell_Render}}},
        {"blastmere",
         {{"eerom", "Blastmere_InitializeEerom", Blastmere_InitializeEerom},
          {"rom", "Blastmere_InitializeRom", Blastmere_InitializeRom},
          {"image", "Blastmere_InitializeImageRom",
           [](const uint8_t* d, int n) { return Blastmere_InitializeImageRom(d, n) != 0 && Blastmere_Initialize(512, 256) != 0 && Blastmere_InitializeCPU() != 0 ? 1 : 0; }}},
         512, 256, [](int, int) { return 1; }, Blastmere_Dispose, Blastmere_SkipStartup, Blastmere_UpdateControls,
         Blastmere_RunForOneFrame, Blastmere_GetPlayedSounds, {{Blastmere_Render}}},
        {"hoopstrel", {{"rom", "Hoopstrel_InitializeRom", HoopstrelRun::LoadRom}, {"gfx", "Hoopstrel_InitializeGfx", HoopstrelRun::LoadGfx}}, 512, 512, HoopstrelRun::Initialize, HoopstrelRun::Dispose, HoopstrelRun::SkipStartup, HoopstrelRun::UpdateControls, HoopstrelRun::RunForOneFrame, HoopstrelRun::GetPlayedSounds, {{HoopstrelRun::RenderBackground}, {HoopstrelRun::RenderForeground}}},
        {"dunvarra", {{"mob", "Dunvarra_InitializeMobRom", DunvarraRun::LoadMob}, {"an", "Dunvarra_InitializeAnRom", DunvarraRun::LoadAn}, {"eeprom", "Dunvarra_InitializeEEROM", DunvarraRun::LoadEeprom}, {"program", "Dunvarra_InitializeFixedCPU", DunvarraRun::LoadProgram}}, 512, 256, DunvarraRun::Initialize, DunvarraRun::Dispose, DunvarraRun::SkipStartup, DunvarraRun::UpdateControls, DunvarraRun::RunForOneFrame, DunvarraRun::GetPlayedSounds, {{DunvarraRun::Render}}, DunvarraRun::SetVariant, 3},
    };
    return titles;
}

// Owns a copy of one uploaded picture, kept from the render call until the PNG is written after
// the frame loop.
struct Upload
{
    int width, height;
    UploadFormat format;
    // Rows from top to bottom of the file with no padding between them, width *
    // BytesPerPixel(format) bytes each.
    std::vector<uint8_t> pixels;
};

// Hook for SetTitleFrameCaptureHook; user is the vector main registered with it. Each call appends
// one picture, so the vector ends up in upload order.
void CaptureUpload(void* user, uint32_t, int width, int height, UploadFormat format, const uint8_t* pixels)
{
    auto* uploads = static_cast<std::vector<Upload>*>(user);
    // The pixels are copied because they are used only after the frame loop has ended. The cast
    // makes the whole size product a size_t calculation: 512 by 256 at 4 bytes per pixel gives
    // 524288 bytes.
    uploads->push_back({width, height, format,
                        std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(width) * height * BytesPerPixel(format))});
}

// Writes the picture at 8 bits per channel and returns false if the file can't be opened, written
// or closed. Any format other than RGBA is stored as RGB, so a further upload format would need
// its own case here.
bool WritePng(const std::string& path, const Upload& upload)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, which then yields a nonzero value, so
    // one branch cleans up after a failed creation and after any later write error. The null tests
    // must come first, since png_jmpbuf needs a valid struct. f, png and info are not changed
    // between here and such a jump, so they still hold their values in the branch.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, upload.width, upload.height, 8,
                 upload.format == UploadFormat::RGBA ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(upload.width) * BytesPerPixel(upload.format);
    for (int y = 0; y < upload.height; ++y)
        png_write_row(png, const_cast<png_bytep>(upload.pixels.data() + y * stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at the close, so a full disk can show up here for the
    // first time; the result counts as part of the write.
    return std::fclose(f) == 0;
}

// Replaces the contents of bytes with the whole file. An empty file is a success and leaves bytes
// empty; whether that is acceptable is left to the ROM loader.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// <build>/roms, found beside the bin folder this program runs from.
std::string HomemadeRomRoot()
{
    char exe[4096];
    // readlink adds no terminating zero, so the string below is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return "roms";
    std::string path(exe, static_cast<size_t>(n));
    // Two cuts at the last slash: /work/build/bin/titlerun becomes /work/build/bin, then
    // /work/build, and the result is /work/build/roms.
    path = path.substr(0, path.rfind('/')); // bin
    return path.substr(0, path.rfind('/')) + "/roms";
}

void PrintUsage(std::FILE* out)
{
    std::fprintf(
        out,
        "usage: titlerun TITLE [--roms DIR] [--rom ROLE=FILE]... [--frames N] [--skip-startup] [--variant N] "
        "[--png OUT.png] [--sounds] [--bench]\ntitles:");
    // The names come from the table, so a new row shows up in the help without a change here.
    for (const TitleRow& t : Titles())
        std::fprintf(out, " %s", t.name);
    std::fprintf(out, "\n");
}

// Returns the exit status for a bad command line, so main can end with it directly. Status 1 is
// kept for runs that fail after the arguments were accepted.
int Usage()
{
    PrintUsage(stderr);
    return 2;
}
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        PrintUsage(stdout);
        return 0;
    }
    if (argc < 2)
        return Usage();
    const TitleRow* title = nullptr;
    for (const TitleRow& t : Titles())
        if (std::strcmp(argv[1], t.name) == 0)
            title = &t;
    if (title == nullptr)
    {
        std::fprintf(stderr, "titlerun: unknown title \"%s\"\n", argv[1]);
        return Usage();
    }

    // The default can only be built once the title is known; --roms replaces the whole path,
    // including the title's folder.
    std::string romDir = HomemadeRomRoot() + "/" + title->name;
    std::map<std::string, std::string> romFiles;
    long frames = 1;
    // -1 means not given; it is turned into variant 0 before the loaders run.
    long variant = -1;
    bool skipStartup = false, sounds = false, bench = false;
    std::string pngPath;
    for (int i = 2; i < argc; ++i)
    {
        const std::string a = argv[i];
        // An option that needs a value but stands last fails its own test, falls through the chain
        // and is reported as an unexpected argument.
        const bool hasValue = i + 1 < argc;
        if (a == "--roms" && hasValue)
            romDir = argv[++i];
        else if (a == "--rom" && hasValue)
        {
            const std::string v = argv[++i];
            // Splits at the first equals sign, so a file name may contain more of them:
            // "tiles=a=b.bin" gives the role tiles and the file a=b.bin.
            const size_t eq = v.find('=');
            bool known = false;
            for (const RomRole& r : title->roles)
                known = known || (eq != std::string::npos && v.compare(0, eq, r.role) == 0 && eq == std::strlen(r.role));
            if (!known)
            {
                std::fprintf(stderr, "titlerun: %s: --rom wants ROLE=FILE with a role of this title, got \"%s\"\n",
                             title->name, v.c_str());
                return 2;
            }
            // When a role is named twice, the later file wins.
            romFiles[v.substr(0, eq)] = v.substr(eq + 1);
        }
        else if (a == "--frames" && hasValue)
        {
            char* end = nullptr;
            frames = std::strtol(argv[++i], &end, 10);
            // end == argv[i] catches text without digits and *end catches a tail, as in "12x".
            // Zero is allowed: the title is then loaded and disposed without running a frame.
            if (end == argv[i] || *end != '\0' || frames < 0)
            {
                std::fprintf(stderr, "titlerun: --frames wants a number of frames, got \"%s\"\n", argv[i]);
                return 2;
            }
        }
        else if (a == "--variant" && hasValue)
        {
            char* end = nullptr;
            variant = std::strtol(argv[++i], &end, 10);
            if (title->setVariant == nullptr)
            {
                std::fprintf(stderr, "titlerun: %s has no variants\n", title->name);
                return 2;
            }
            // The range is tested while the value is still a long, so the later cast to int can't
            // lose anything. With variants = 3 the accepted values are 0, 1 and 2.
            if (end == argv[i] || *end != '\0' || variant < 0 || variant >= title->variants)
            {
                std::fprintf(stderr, "titlerun: %s: --variant wants a number from 0 to %d, got \"%s\"\n", title->name,
                             title->variants - 1, argv[i]);
                return 2;
            }
        }
        else if (a == "--png" && hasValue)
            pngPath = argv[++i];
        else if (a == "--skip-startup")
            skipStartup = true;
        else if (a == "--sounds")
            sounds = true;
        else if (a == "--bench")
            bench = true;
        else
        {
            std::fprintf(stderr, "titlerun: unexpected argument \"%s\"\n", a.c_str());
            return Usage();
        }
    }

    // Must come before the loaders, because they pass the variant on.
    if (title->setVariant != nullptr)
        title->setVariant(variant < 0 ? 0 : static_cast<int>(variant));
    std::vector<Upload> uploads;
    const bool capture = !pngPath.empty();

    if (title->initialize(title->textureWidth, title->textureHeight) == 0)
    {
        std::fprintf(stderr, "titlerun: %s: initialisation failed\n", title->name);
        return 1;
    }
    int status = 0;
    // A failure leaves the loop through break, not return, so that the dispose call at the end of
    // main is still reached.
    for (const RomRole& r : title->roles)
    {
        const auto named = romFiles.find(r.role);
        // A file given with --rom is used as it stands, without romDir in front; the other roles
        // still come from romDir.
        const std::string path = named != romFiles.end() ? named->second : romDir + "/" + r.role + ".bin";
        std::vector<uint8_t> bytes;
        if (!ReadFile(path, bytes))
        {
            std::fprintf(stderr, "titlerun: %s: cannot read %s\n", title->name, path.c_str());
            status = 1;
            break;
        }
        if (r.load(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size())) == 0)
        {
            std::fprintf(stderr, "titlerun: %s: %s.bin refused by %s (length %zu)\n", title->name, r.role, r.entryPoint,
                         bytes.size());
            status = 1;
            break;
        }
    }

    if (status == 0)
    {
        // Runs before the clock starts and before frame 1, so start-up counts neither in the
        // benchmark nor in the frame numbers.
        if (skipStartup)
            title->skipStartup();
        const auto start = std::chrono::steady_clock::now();
        // The time spent in the drivers' render calls (drawing, conversion
        // and upload), for the benchmark's share of the run.
        std::chrono::steady_clock::duration rendering{};
        for (long frame = 1; frame <= frames; ++frame)
        {
            // The same port and value go in before every frame, so repeated runs with the same
            // options get the same input.
            title->updateControls(0, 0);
            title->runForOneFrame();
            int32_t events[64];
            // Called on every frame, even without --sounds, as the run follows the scripts' order;
            // the option decides only whether the events are printed.
            title->getPlayedSounds(events, 64);
            // Only the frame whose picture is written is captured.
            const bool last = capture && frame == frames;
            // Set just before the render calls and removed right after them, so the hook holds the
            // address of uploads only while it is needed. With --png and --bench together, the
            // copying in this last frame counts as render time.
            if (last)
                SetTitleFrameCaptureHook(CaptureUpload, &uploads);
            const auto renderStart = std::chrono::steady_clock::now();
            for (const RenderCall& c : title->renders)
                c.render(1, title->textureWidth, title->textureHeight);
            rendering += std::chrono::steady_clock::now() - renderStart;
            if (last)
                SetTitleFrameCaptureHook(nullptr, nullptr);
            if (sounds && events[0] != -1)
            {
                std::printf("frame %ld:", frame);
                // The list ends at the first -1, or at 64 entries when it is full and has no end
                // mark. Each event packs two numbers: 131077 is 2 * 65536 + 5 and prints as (2,5).
                for (int e = 0; e < 64 && events[e] != -1; ++e)
                    std::printf(" (%d,%d)", events[e] >> 16, events[e] & 0xFFFF);
                std::printf("\n");
            }
        }
        // Covers the whole loop, including the printing of events, so --sounds adds to the time
        // that --bench reports.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (bench)
        {
            // For example, 600 frames in 5 s are 120 frames per second, or 2.00 emulated seconds
            // per wall second. The test avoids a division by zero.
            const double perSecond = seconds > 0 ? frames / seconds : 0.0;
            std::printf("%s: %ld frames in %.3f s, %.1f frames per second, %.2f emulated s per wall s\n", title->name,
                        frames, seconds, perSecond, perSecond / kEmulatedFramesPerSecond);
            // rendering is a part of seconds, summed over all frames: 1.5 s of 5 s prints as
            // 30.0%.
            const double renderSeconds = std::chrono::duration<double>(rendering).count();
            std::printf("%s: render and upload %.3f s, %.1f%% of the time\n", title->name, renderSeconds,
                        seconds > 0 ? 100.0 * renderSeconds / seconds : 0.0);
        }
        if (!pngPath.empty())
        {
            // Also reached with --frames 0, where no frame is ever the last one; asking for a PNG
            // then ends with status 1.
            if (uploads.empty())
            {
                std::fprintf(stderr, "titlerun: %s: no frame was uploaded, no PNG written\n", title->name);
                status = 1;
            }
            // Stops at the first file that can't be written; pictures already written stay on
            // disk.
            for (size_t u = 0; u < uploads.size() && status == 0; ++u)
            {
                std::string path = pngPath;
                // A single picture goes to the path exactly as given, with no extension added.
                if (uploads.size() > 1)
                {
                    // Finds where the number goes. "out.png" has 7 characters, so dot is 3 and the
                    // first file is out-0.png; "shot" has no such ending, so dot is its full
                    // length and the file is shot-0.png.
                    const size_t dot = path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0 ? path.size() - 4
                                                                                                         : path.size();
                    path = path.substr(0, dot) + "-" + std::to_string(u) + ".png";
                }
                if (!WritePng(path, uploads[u]))
                {
                    std::fprintf(stderr, "titlerun: cannot write %s\n", path.c_str());
                    status = 1;
                }
            }
        }
    }
    // Shared end for good runs, ROM failures and PNG failures alike; status keeps what went wrong,
    // and the result of dispose doesn't change it.
    title->dispose();
    return status;
}
