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
#include <optional>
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

// The cookie one Set-Cookie header value sets for a response to the
// request address, at now (seconds since 1970); none when the header is
// malformed or the response may not set it: a Domain the request's host
// does not lie in (or one without a dot), or Secure over plain http.
// Without Domain the cookie is the host's alone; without Path its path is
// the request path's folder. Max-Age wins over Expires; an expiry at or
// before now marks a deletion (expires -1). No expiry: a session cookie (0).
std::optional<StoredCookie> ParseSetCookie(const std::string& header, const std::string& requestAddress,
                                           int64_t now);

class CookieJar
{
public:
    // The jar's file: the caches folder's "crosspromo-cookies.txt"; empty
    // when there is no caches folder (the jar then lives in memory only).
    static std::string DefaultPath();

    explicit CookieJar(std::string path) : m_Path(std::move(path)) {}

    // The cookies stored for the site (an address), expired ones left out:
    // its host matches the cookie's domain, or a subdomain of it when the
    // cookie says so.
    std::vector<StoredCookie> CookiesForSite(const std::string& site) const;
    // Deletes those cookies and writes the file; answers how many went.
    int DeleteCookiesForSite(const std::string& site);
    // Adds or replaces (by domain, path and name) a cookie and writes the file;
    // a cookie already expired deletes the one it names.
    void Store(const StoredCookie& cookie);

    // Stores the cookies of every Set-Cookie line of a response's headers
    // (status line and header lines) to a request of that address.
    void StoreResponseCookies(const std::string& headers, const std::string& requestAddress, int64_t now);
    // The Cookie header value for a request of the address: the cookies
    // whose domain and path match it, secure ones only over https, none
    // expired; empty when there are none.
    std::string CookieHeaderFor(const std::string& address, int64_t now) const;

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
