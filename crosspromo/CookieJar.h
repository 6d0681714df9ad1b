// The module's cookie store: one file in the Netscape cookie-file format
// (the format libcurl reads and writes), "crosspromo-cookies.txt" under the
// caches folder. It stands in for the platform's shared cookie storage that
// the like overlay's web pages would fill.
//
// One cookie a line, seven fields separated by tabs: domain, whether
// subdomains match ("TRUE"/"FALSE"), path, secure ("TRUE"/"FALSE"), expiry
// (seconds since 1970, 0 for a session cookie), name, value. Lines starting
// with "#" and lines that do not have the seven fields are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StoredCookie
{
    std::string domain;
    bool includeSubdomains = false;
    std::string path = "/";
    bool secure = true;
    int64_t expires = 0;
    std::string name;
    std::string value;
};

// The host of an http or https address, in lower case; empty otherwise.
std::string HostOfAddress(const std::string& address);

class CookieJar
{
public:
    // The jar's file: the caches folder's "crosspromo-cookies.txt"; empty
    // when there is no caches folder (the jar then lives in memory only).
    static std::string DefaultPath();

    explicit CookieJar(std::string path) : m_Path(std::move(path)) {}

    // The cookies the site (an address) would be sent: its host matches the
    // cookie's domain, or a subdomain of it when the cookie says so.
    std::vector<StoredCookie> CookiesForSite(const std::string& site) const;
    // Deletes those cookies and writes the file; answers how many went.
    int DeleteCookiesForSite(const std::string& site);
    // Adds or replaces (by domain, path and name) a cookie and writes the file.
    void Store(const StoredCookie& cookie);

    const std::string& Path() const { return m_Path; }

private:
    std::vector<StoredCookie> Load() const;
    bool Save(const std::vector<StoredCookie>& cookies) const;

    std::string m_Path;
    // The jar without a file.
    mutable std::vector<StoredCookie> m_Memory;
};

// The shared jar at DefaultPath.
CookieJar& GetCrossPromoCookieJar();
// Points the shared jar at another file (tests); empty restores the default.
void SetCrossPromoCookieJarPath(const std::string& path);
