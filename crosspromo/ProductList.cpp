/*
 * Presents the shared CrossSellManager's catalogue as table rows and turns a tap on a row into an
 * address to open. Building a row without an icon starts a download; its downloader writes the
 * body to a cache file and reports the path to the controller, which gives it to the manager and
 * asks for a reload, so the next cellForRow finds the icon. The map of downloaders also records
 * which rows were asked: success removes an entry, a failure leaves it, and viewDidLoad clears
 * them all.
 */
#include "crosspromo/ProductList.h"

#include "crosspromo/CookieJar.h"
#include "crosspromo/CrossPromoSettings.h"
#include "crosspromo/CrossSellManager.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "PlatformDependent/zEroziVidode/Services/PluginStandIns.h"
#include "PlatformDependent/zEroziVidode/Services/WebView.h"
#include "Runtime/Utilities/Log.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

namespace
{
const char kResourcePrefix[] = "QH_ASSETS.bundle/Resources/";
} // namespace

std::string FindAddressScheme(const std::string& address)
{
    // The search is not anchored, so the match may lie inside the address, and it includes the
    // "://".
    static const std::regex scheme("[a-zA-Z0-9]+://", std::regex::icase);
    std::smatch match;
    return std::regex_search(address, match, scheme) ? match.str() : std::string();
}

std::string ResolveProductAddress(const std::string& address, const std::string& appScheme,
                                  const std::string& socialSite)
{
    std::string scheme = FindAddressScheme(address);
    std::string wanted = appScheme;
    for (char& c : scheme)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : wanted)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // Equal only if the app scheme setting is itself written with "://", because the found scheme
    // carries it.
    if (!scheme.empty() && scheme == wanted)
    {
        // The slash is part of the match, so a site without a trailing slash joins cleanly: an
        // address ending in /123 gives the site followed by /123. Without trailing digits there is
        // no page to open, and the result is empty.
        static const std::regex identifier("/[0-9]+$");
        std::smatch match;
        if (!std::regex_search(address, match, identifier))
            return std::string();
        return socialSite + match.str();
    }
    return address;
}

std::string IconCacheName(const std::string& iconAddress)
{
    // The exclusive-or comes before the multiplication, which wraps modulo 2^64 as the hash
    // requires. Changing the order or either constant would rename every cached icon.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : iconAddress)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen digits and the terminating zero; %016llx pads a small hash with leading zeros to
    // keep the length fixed.
    char name[17];
    std::snprintf(name, sizeof(name), "%016llx", static_cast<unsigned long long>(hash));
    return name;
}

std::string IconCacheFolder()
{
    const std::string caches = GetCachesPath();
    return caches.empty() ? std::string() : caches + "/crosspromo-icons";
}

IconDownloader::IconDownloader(ProductListViewController* delegate, IndexPath indexPath, std::string iconURL)
    : m_Delegate(delegate), m_IndexPath(indexPath), m_IconURL(std::move(iconURL))
{
}

void IconDownloader::startDownload()
{
    // The completion keeps a pointer to this object, which must not move while the transfer runs;
    // the controller holds it through a unique_ptr for that. If the start is refused, the entry
    // stays in the map and the row is not asked again.
    if (!m_Transfer.Start(m_IconURL, kMaxCatalogueBody,
                          [this](const TransferResult& result) { Finished(result); }))
        WarningString(("Cross-promotion: an icon address (" + AddressHost(m_IconURL) + ") is not requested").c_str());
}

void IconDownloader::cancelDownload()
{
    m_Transfer.Cancel();
}

void IconDownloader::Finished(const TransferResult& result)
{
    // A failure leaves the row without an icon; the downloader stays, so the
    // row is not asked again.
    if (!result.ok)
    {
        WarningString(("Cross-promotion: cannot load an icon from " + AddressHost(m_IconURL) + ": " + result.error)
                          .c_str());
        return;
    }
    const std::string folder = IconCacheFolder();
    if (folder.empty())
        return;
    std::error_code error;
    // The error is not examined here: without the folder the file cannot be opened, and the stream
    // check below reports it.
    std::filesystem::create_directories(folder, error);
    const std::string path = folder + "/" + IconCacheName(m_IconURL);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(result.body.data(), std::streamsize(result.body.size()));
    // Closed before the check, because buffered bytes may only be written now and a full disk
    // would show up here.
    file.close();
    if (!file)
    {
        ErrorString(("Cross-promotion: cannot write the icon file '" + path + "'").c_str());
        return;
    }
    // Must stay the last statement: on success the controller erases the map entry that owns this
    // downloader, destroying it.
    m_Delegate->appImageDidLoad(m_IndexPath, path);
}

ProductListViewController::ProductListViewController() = default;
ProductListViewController::~ProductListViewController() = default;

void ProductListViewController::viewDidLoad(bool tablet)
{
    m_ViewLoaded = true;
    m_RowHeight = ProductRowHeight(tablet);
    // Destroys running downloaders and forgets failed ones, so a list shown anew asks for the
    // missing icons again.
    m_CurrentDownloads.clear();
    GetCrossPromoCookieJar().DeleteCookiesForSite(GetCrossPromoSettings().socialLoginSite);
}

int ProductListViewController::numberOfSections() const
{
    const size_t categories = CrossSellManager::sharedManager().productCategories().size();
    return categories == 0 ? 1 : int(categories);
}

int ProductListViewController::numberOfRows(int section) const
{
    const auto& data = CrossSellManager::sharedManager().productData();
    // Without data a section reports one row, the place for the placeholder that cellForRow
    // builds.
    if (data.empty())
        return 1;
    return section >= 0 && size_t(section) < data.size() ? int(data[size_t(section)].size()) : 0;
}

std::string ProductListViewController::titleForHeader(int section) const
{
    const auto& categories = CrossSellManager::sharedManager().productCategories();
    return section >= 0 && size_t(section) < categories.size() ? categories[size_t(section)] : std::string();
}

ProductCellModel ProductListViewController::cellForRow(int section, int row)
{
    CrossSellManager& manager = CrossSellManager::sharedManager();
    const auto& data = manager.productData();
    ProductCellModel cell;
    if (manager.productCategories().empty() || data.empty())
    {
        cell.reuseIdentifier = "PlaceholderCell";
        if (row == 0)
        {
            cell.backgroundImage = "row_bg-ipad.png";
            cell.tableScrolls = false;
            // An empty catalogue means either still loading or failed; the manager's download flag
            // tells which text fits.
            cell.title = manager.isDownloadingAppList()
                             ? "Loading..."
                             : "Could not connect to server. Please check internet connection.";
            cell.titleLines = 0;
        }
        return cell;
    }
    // A row outside the catalogue gets a default cell with an empty reuse identifier.
    if (section < 0 || size_t(section) >= data.size() || row < 0 || size_t(row) >= data[size_t(section)].size())
        return cell;
    const ProductData& product = data[size_t(section)][size_t(row)];
    cell.reuseIdentifier = "ProductCell";
    cell.backgroundImage = std::string(kResourcePrefix) + "row_bg-ipad.png";
    cell.title = product.entryTitle;
    cell.subtitle = product.entryDescription;
    cell.icon = product.entryIcon;
    // Reached each time the row is built without an icon; startIconDownload ignores the repeats.
    // This cell still goes out without one.
    if (cell.icon.empty())
        startIconDownload({section, row});
    return cell;
}

void ProductListViewController::didSelectRow(int section, int row)
{
    CrossSellManager& manager = CrossSellManager::sharedManager();
    const auto& data = manager.productData();
    if (data.empty() || section < 0 || size_t(section) >= data.size() || row < 0 ||
        size_t(row) >= data[size_t(section)].size())
        return;
    const ProductData& product = data[size_t(section)][size_t(row)];
    // Logged before the address is checked, so a tap counts even when nothing is opened.
    _analyticsLogEvent(product.entryAnalyticTag.c_str());
    const CrossPromoSettings& settings = GetCrossPromoSettings();
    // An address of the social network's app opens in the app when the
    // device can open it (OpenURLInSystem takes that one scheme, a setting);
    // otherwise its page identifier goes to the social site.
    std::string start = product.entryURL.substr(0, settings.appScheme.size());
    std::string wanted = settings.appScheme;
    for (std::string* text : {&start, &wanted})
        for (char& c : *text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
    // An empty setting must be ruled out first: the start cut to its length would be empty too,
    // and every address would match.
    if (!wanted.empty() && start == wanted && CanOpenURL(product.entryURL))
    {
        OpenURLInSystem(product.entryURL.c_str());
        return;
    }
    // Also reached by an app address the device cannot open, which is turned into a social site
    // address here.
    const std::string address =
        ResolveProductAddress(product.entryURL, settings.appScheme, settings.socialSite);
    // Only web addresses leave the program; anything else could run a
    // command or read a local file through the desktop's opener.
    if (!IsOpenableURL(address))
    {
        ErrorString(("Cross-promotion: the product address '" + product.entryURL +
                     "' is not an http or https address; it is not opened")
                        .c_str());
        return;
    }
    OpenURLInSystem(address.c_str());
}

void ProductListViewController::doneButtonPressed()
{
    CrossSellManager::sharedManager().closingViewController();
    Dismiss();
}

void ProductListViewController::startIconDownload(IndexPath indexPath)
{
    // Any entry blocks a new request, whether its download is running or has failed.
    if (m_CurrentDownloads.count(indexPath) != 0)
        return;
    const auto& data = CrossSellManager::sharedManager().productData();
    // A negative index becomes a huge size_t, so these comparisons reject it too.
    if (size_t(indexPath.first) >= data.size() || size_t(indexPath.second) >= data[size_t(indexPath.first)].size())
        return;
    const std::string url = data[size_t(indexPath.first)][size_t(indexPath.second)].entryIconURL;
    auto downloader = std::make_unique<IconDownloader>(this, indexPath, url);
    IconDownloader* started = downloader.get();
    // Stored before the start because appImageDidLoad ignores a row without an entry. The raw
    // pointer is taken earlier since the move empties the local one.
    m_CurrentDownloads[indexPath] = std::move(downloader);
    started->startDownload();
}

void ProductListViewController::appImageDidLoad(IndexPath indexPath, const std::string& iconFile)
{
    auto found = m_CurrentDownloads.find(indexPath);
    if (found == m_CurrentDownloads.end())
        return;
    // The path is set before the reload, so that rows rebuilt because of it already find the icon
    // and start no new download.
    CrossSellManager::sharedManager().setProductIcon(indexPath, iconFile);
    reloadData();
    // Called last by the downloader's completion, which touches nothing of
    // the downloader after this returns.
    m_CurrentDownloads.erase(found);
}

int ProductListViewController::RunningIconDownloads() const
{
    int running = 0;
    // Failed downloads keep their entries, so the map's size would count too many.
    for (const auto& entry : m_CurrentDownloads)
        running += entry.second->IsRunning() ? 1 : 0;
    return running;
}
