// The product list: the modal list of the maker's products that a tap on
// the promotion button presents, as a model the view layer draws. Sections
// are the catalogue's categories; without any, one section holds one
// placeholder row. Icons download on demand, one request per row; a row
// whose icon failed is not asked again while the list lives.
#pragma once

#include "crosspromo/CatalogueFeed.h"
#include "crosspromo/CatalogueTransfer.h"
#include "crosspromo/CrossPromoLayout.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef std::pair<int, int> IndexPath; // section, row

// What a row shows.
struct ProductCellModel
{
    std::string reuseIdentifier; // "ProductCell" or "PlaceholderCell"
    std::string title;
    std::string subtitle;
    std::string backgroundImage; // an image name of the module's resources
    std::string icon;            // the icon's cached file; empty until loaded
    bool tableScrolls = true;
    int titleLines = 1;          // 0: as many as needed
};

// The scheme of an address: the first match of "[a-zA-Z0-9]+://", any case;
// empty when there is none.
std::string FindAddressScheme(const std::string& address);
// The address a chosen product opens: one with the social network's app
// scheme takes its trailing "/<digits>" to the social site (for when the
// device cannot open the app); every other address stays as it is. Empty when
// nothing can be opened.
std::string ResolveProductAddress(const std::string& address, const std::string& appScheme,
                                  const std::string& socialSite);

// 16 lower-case hex digits of the 64-bit FNV-1a hash of the icon's full
// address: the icon's file name in the cache, which never contains any part
// of the address itself.
std::string IconCacheName(const std::string& iconAddress);
// The icon cache folder under the caches folder ("crosspromo-icons").
std::string IconCacheFolder();

class ProductListViewController;

// One running icon download.
class IconDownloader
{
public:
    IconDownloader(ProductListViewController* delegate, IndexPath indexPath, std::string iconURL);
    void startDownload();
    void cancelDownload();
    bool IsRunning() const { return m_Transfer.IsRunning(); }

private:
    void Finished(const TransferResult& result);

    ProductListViewController* m_Delegate;
    IndexPath m_IndexPath;
    std::string m_IconURL;
    CatalogueTransfer m_Transfer;
};

class ProductListViewController
{
public:
    ProductListViewController();
    ~ProductListViewController();

    // The list's view is made: row heights, no downloads, and the login
    // site's cookies deleted (which logs the like overlay out).
    void viewDidLoad(bool tablet);
    bool IsViewLoaded() const { return m_ViewLoaded; }
    float RowHeight() const { return m_RowHeight; }

    int numberOfSections() const;
    int numberOfRows(int section) const;
    std::string titleForHeader(int section) const;
    // Asks for the row's icon when it has none yet.
    ProductCellModel cellForRow(int section, int row);
    // Logs the product's analytics tag and opens its address.
    void didSelectRow(int section, int row);
    void doneButtonPressed();

    void startIconDownload(IndexPath indexPath);
    // The downloader's callback: the icon is in place.
    void appImageDidLoad(IndexPath indexPath, const std::string& iconFile);
    int RunningIconDownloads() const;
    bool HasDownloaderFor(IndexPath indexPath) const { return m_CurrentDownloads.count(indexPath) != 0; }

    // The table was told to reload (each catalogue load and each icon).
    void reloadData() { ++m_Reloads; }
    int ReloadCount() const { return m_Reloads; }

    // Presented modally over the engine's view.
    bool IsPresented() const { return m_Presented; }
    void Present() { m_Presented = true; }
    void Dismiss() { m_Presented = false; }

private:
    std::map<IndexPath, std::unique_ptr<IconDownloader>> m_CurrentDownloads;
    bool m_ViewLoaded = false;
    bool m_Presented = false;
    float m_RowHeight = 150.0f;
    int m_Reloads = 0;
};
