/*
 * Installs the demo's feed, catalogue, settings and pictures around a Data folder. InstallDemoFeed
 * works in a fixed order: feed documents first, then the settings are read and checked, then
 * InstallCatalogue fills its folder, and the changed settings are written last, so settingsOut is
 * set only when everything before it worked. Both installers put the target folder's file address
 * in place of the "@FEED@" mark while copying. File system calls report through an error_code,
 * which becomes a message in error together with a false result.
 */
#include "tools/playerdata/DemoFeed.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// Binary mode keeps the line ends as they are, so a document is changed only where its mark is
// replaced. An empty file counts as read and gives an empty text; false means that it could not be
// opened.
bool ReadText(const fs::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

bool WriteText(const fs::path& path, const std::string& text)
{
    // An earlier file is cut to nothing first. A failed open leaves the stream in a failed state,
    // so the test of the stream at the end covers that case too.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}
// Copies the catalogue's folders and files, "@FEED@" in its JSON files
// replaced by the folder's file address.
bool InstallCatalogue(const fs::path& source, const fs::path& target, const std::string& address, std::string& error)
{
    std::error_code failure;
    // The old copy goes first, so files since dropped from the source do not linger in the target.
    fs::remove_all(target, failure);
    for (auto it = fs::recursive_directory_iterator(source, failure); !failure && it != fs::recursive_directory_iterator();
         it.increment(failure))
    {
        // The path below source is kept below target: source/icons/a.png becomes
        // target/icons/a.png.
        const fs::path to = target / fs::relative(it->path(), source);
        if (it->is_directory())
        {
            fs::create_directories(to, failure);
            continue;
        }
        if (!it->is_regular_file())
            continue;
        fs::create_directories(to.parent_path(), failure);
        if (it->path().extension() == ".json")
        {
            std::string text;
            if (!ReadText(it->path(), text))
            {
                error = "cannot read " + it->path().string();
                return false;
            }
            // The search goes on behind the inserted address, so an address that itself held the
            // mark could not make this loop endless. The 6 is the length of "@FEED@".
            for (size_t at = text.find("@FEED@"); at != std::string::npos; at = text.find("@FEED@", at + address.size()))
                text.replace(at, 6, address);
            if (!WriteText(to, text))
            {
                error = "cannot write " + to.string();
                return false;
            }
        }
        else if (!fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, failure))
        {
            // Leaves failure set, so the check after the loop reports it with both folders named.
            break;
        }
    }
    if (failure)
    {
        error = "cannot install " + source.string() + " into " + target.string() + ": " + failure.message();
        return false;
    }
    return true;
}
} // namespace

bool InstallDemoFeed(const std::string& dataFolder, const std::string& feedSource, const std::string& catalogueSource,
                     const std::string& settings, std::string& settingsOut, std::string& error)
{
    std::error_code failure;
    // The folder that holds the Data folder: /x/demo/Data gives /x/demo. The path is made absolute
    // because the addresses built from it must not depend on the working directory.
    const fs::path demo = fs::absolute(dataFolder, failure).lexically_normal().parent_path();
    const fs::path feed = demo / "feed";
    fs::create_directories(feed, failure);
    if (failure)
    {
        error = "cannot make " + feed.string() + ": " + failure.message();
        return false;
    }
    const std::string address = "file://" + feed.generic_string();
    // Only the files directly in feedSource are installed; folders below it are passed over. If
    // the folder cannot be opened the loop runs zero times and the check after it reports the
    // failure.
    for (const fs::directory_entry& entry : fs::directory_iterator(feedSource, failure))
    {
        if (!entry.is_regular_file())
            continue;
        const fs::path target = feed / entry.path().filename();
        if (entry.path().extension() == ".xml")
        {
            std::string text;
            if (!ReadText(entry.path(), text))
            {
                error = "cannot read " + entry.path().string();
                return false;
            }
            for (size_t at = text.find("@FEED@"); at != std::string::npos; at = text.find("@FEED@", at + address.size()))
                text.replace(at, 6, address);
            if (!WriteText(target, text))
            {
                error = "cannot write " + target.string();
                return false;
            }
        }
        else if (!fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, failure))
        {
            error = "cannot copy " + entry.path().string() + ": " + failure.message();
            return false;
        }
    }
    if (failure)
    {
        error = "cannot list " + feedSource + ": " + failure.message();
        return false;
    }
    std::string text;
    if (!ReadText(settings, text))
    {
        error = "cannot read " + settings;
        return false;
    }
    // With exceptions switched off, a text that is not JSON comes back as a discarded value, which
    // the next test turns into an error.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("editions") ||
        !document["editions"].is_object())
    {
        error = settings + " has no editions";
        return false;
    }
    for (auto& edition : document["editions"].items())
    {
        // Every edition gets the same two addresses, whatever it named before; a missing key is
        // added.
        edition.value()["feedUrlA"] = address + "/hall.xml";
        edition.value()["feedUrlB"] = address + "/news.xml";
    }
    const fs::path catalogue = demo / "catalogue";
    const std::string catalogueAddress = "file://" + catalogue.generic_string();
    if (!InstallCatalogue(catalogueSource, catalogue, catalogueAddress, error))
        return false;
    // Indexing adds the crossPromotion object when the settings have none.
    document["crossPromotion"]["feedHost"] = catalogueAddress;
    const fs::path out = demo / "settings.json";
    if (!WriteText(out, document.dump(2) + "\n"))
    {
        error = "cannot write " + out.string();
        return false;
    }
    settingsOut = out.string();
    return true;
}

bool InstallCrossPromoPictures(const std::string& dataFolder, const std::string& source, std::string& error)
{
    std::error_code failure;
    fs::create_directories(dataFolder, failure);
    // Merges into the Data folder: files of the same name are replaced, others already there stay.
    // It is skipped when the folder could not be made, so the first failure is the one reported.
    if (!failure)
        fs::copy(source, dataFolder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, failure);
    if (failure)
    {
        error = "cannot copy " + source + " into " + dataFolder + ": " + failure.message();
        return false;
    }
    return true;
}
