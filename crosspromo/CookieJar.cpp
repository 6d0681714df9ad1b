/*
 * Reads cookies out of HTTP response headers, keeps them in a tab-separated text file (or in
 * memory when the jar has no path) and picks the ones that belong on a later request. A response's
 * headers go through ParseSetCookie one Set-Cookie line at a time, and each accepted cookie goes
 * to Store. Nothing read from the file is cached: lookups load the whole list, and changes load
 * it, edit it and hand it to Save. Hosts are compared in lower case, which HostOfAddress provides.
 * In the expiry field 0 means a session cookie and -1 one that is already over.
 */
#include "crosspromo/CookieJar.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
// Empty until the shared jar is first asked for or its path is set.
std::unique_ptr<CookieJar> s_Jar;

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The host must already be in lower case; only the cookie's domain is lowered here.
bool DomainMatches(const StoredCookie& cookie, const std::string& host)
{
    std::string domain = Lower(cookie.domain);
    bool subdomains = cookie.includeSubdomains;
    // A leading dot turns subdomain matching on, whatever the cookie's own flag says.
    if (!domain.empty() && domain[0] == '.')
    {
        domain.erase(0, 1);
        subdomains = true;
    }
    if (domain.empty())
        return false;
    if (host == domain)
        return true;
    return subdomains && host.size() > domain.size() &&
           host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.';
}
bool Expired(const StoredCookie& cookie, int64_t now)
{
    return cookie.expires != 0 && cookie.expires <= now;
}

std::string Trim(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t");
    // Blank text has to leave here, since substr throws when it is given npos as its start.
    if (start == std::string::npos)
        return std::string();
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The path of an http or https address, "/" when it has none.
std::string PathOfAddress(const std::string& address)
{
    const size_t scheme = address.find("://");
    if (scheme == std::string::npos)
        return "/";
    const size_t start = address.find_first_of("/?#", scheme + 3);
    if (start == std::string::npos || address[start] != '/')
        return "/";
    const size_t end = address.find_first_of("?#", start);
    return address.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool PathMatches(const std::string& cookiePath, const std::string& requestPath)
{
    // This prefix test also guards the index below: once it passes, the request path is at least
    // as long as the cookie path.
    if (requestPath.compare(0, cookiePath.size(), cookiePath) != 0)
        return false;
    // The prefix must end at a folder boundary: "/like" covers "/like" and "/like/box" but not
    // "/likes".
    return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' ||
           requestPath[cookiePath.size()] == '/';
}

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT" and its two older forms);
// false when the text is none of them.
bool ParseHttpDate(const std::string& text, int64_t& r_seconds)
{
    static const char* const kFormats[] = {"%a, %d %b %Y %H:%M:%S", "%a, %d-%b-%Y %H:%M:%S",
                                           "%a, %d-%b-%y %H:%M:%S", "%A, %d-%b-%y %H:%M:%S",
                                           "%a %b %d %H:%M:%S %Y"};
    for (const char* format : kFormats)
    {
        // Cleared for each format, so that fields filled by a failed attempt do not leak into the
        // next.
        std::tm parts = {};
        const char* end = strptime(text.c_str(), format, &parts);
        if (end == nullptr)
            continue;
        // timegm reads the fields as UTC, where mktime would apply the device's time zone. Text
        // after the matched part, such as " GMT", is not looked at.
        r_seconds = int64_t(timegm(&parts));
        return true;
    }
    return false;
}

bool IsAddressHost(const std::string& host)
{
    return host.find_first_not_of("0123456789.") == std::string::npos || host.find(':') != std::string::npos;
}
} // namespace

std::optional<StoredCookie> ParseSetCookie(const std::string& header, const std::string& requestAddress,
                                           int64_t now)
{
    const std::string host = HostOfAddress(requestAddress);
    if (host.empty())
        return std::nullopt;
    // A line break inside a cookie would split its line in the jar file. Tabs pass here, because
    // they may surround the parts as blanks; the name, value and path are checked for them
    // separately.
    for (unsigned char c : header)
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return std::nullopt;
    // The first part is the name and value, the rest are attributes. The loop adds a part before
    // it tests for the end, so parts[0] exists even for an empty header.
    std::vector<std::string> parts;
    size_t start = 0;
    while (true)
    {
        const size_t end = header.find(';', start);
        parts.push_back(
            Trim(header.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Only the first equals sign separates, so "a=b=c" is the name "a" with the value "b=c".
    const size_t equals = parts[0].find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    StoredCookie cookie;
    cookie.name = Trim(parts[0].substr(0, equals));
    cookie.value = Trim(parts[0].substr(equals + 1));
    // The name and value become fields of the tab-separated jar file.
    if (cookie.name.empty() || cookie.name.find_first_of("\t ") != std::string::npos ||
        cookie.value.find('\t') != std::string::npos)
        return std::nullopt;
    cookie.domain = host;
    cookie.includeSubdomains = false;
    // StoredCookie starts out secure, so this must be cleared; otherwise a cookie without the
    // attribute would be refused over http at the end.
    cookie.secure = false;
    std::string requestPath = PathOfAddress(requestAddress);
    // Everything before the last slash, but at least one character: "/shop/list" gives "/shop",
    // while "/list" has its last slash at 0 and gives "/".
    cookie.path = requestPath.substr(0, std::max<size_t>(1, requestPath.rfind('/')));
    // Lets Max-Age win in either order: it overwrites an earlier Expires, and a later Expires is
    // skipped.
    bool hasMaxAge = false;
    for (size_t i = 1; i < parts.size(); ++i)
    {
        // An attribute without an equals sign, such as "Secure", leaves npos here, and substr then
        // takes the whole part as the key.
        const size_t eq = parts[i].find('=');
        const std::string key = Lower(Trim(parts[i].substr(0, eq)));
        const std::string value = eq == std::string::npos ? std::string() : Trim(parts[i].substr(eq + 1));
        if (key == "domain" && !value.empty())
        {
            std::string domain = Lower(value);
            if (domain[0] == '.')
                domain.erase(0, 1);
            const bool inside =
                host == domain || (host.size() > domain.size() &&
                                   host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
                                   host[host.size() - domain.size() - 1] == '.' && !IsAddressHost(host));
            // A domain without a dot is accepted only when it is the host itself: "localhost" may
            // name itself, but "shop.example.com" may not set a cookie for "com".
            if (!inside || (domain.find('.') == std::string::npos && domain != host))
                return std::nullopt;
            cookie.domain = domain;
            cookie.includeSubdomains = true;
        }
        else if (key == "path" && !value.empty() && value[0] == '/' && value.find('\t') == std::string::npos)
        {
            cookie.path = value;
        }
        else if (key == "secure")
        {
            cookie.secure = true;
        }
        else if (key == "max-age" && !value.empty())
        {
            char* end = nullptr;
            const long long seconds = std::strtoll(value.c_str(), &end, 10);
            // The whole value must be a number; "60x" is ignored and leaves a later Expires free
            // to apply.
            if (end != nullptr && *end == '\0')
            {
                hasMaxAge = true;
                // At now = 1000, a Max-Age of 60 gives 1060, and 0 gives -1.
                cookie.expires = seconds <= 0 ? -1 : now + seconds;
            }
        }
        else if (key == "expires" && !hasMaxAge)
        {
            int64_t when = 0;
            // A past date becomes -1 rather than being kept, because 1 January 1970 parses to 0,
            // which would read as a session cookie instead of a deletion.
            if (ParseHttpDate(value, when))
                cookie.expires = when <= now ? -1 : when;
        }
    }
    if (cookie.secure && Lower(requestAddress).rfind("https://", 0) != 0)
        return std::nullopt;
    return cookie;
}

std::string HostOfAddress(const std::string& address)
{
    const std::string lower = Lower(address);
    size_t start;
    if (lower.rfind("https://", 0) == 0)
        start = 8;
    else if (lower.rfind("http://", 0) == 0)
        start = 7;
    else
        return std::string();
    // The authority is cut off first, so an "@" or ":" in the path or query cannot be mistaken for
    // part of it.
    size_t end = lower.find_first_of("/?#", start);
    std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Credentials never name the host.
    if (size_t at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    if (size_t colon = authority.find(':'); colon != std::string::npos)
        authority.erase(colon);
    return authority;
}

std::string CookieJar::DefaultPath()
{
    const std::string caches = GetCachesPath();
    return caches.empty() ? std::string() : caches + "/crosspromo-cookies.txt";
}

std::vector<StoredCookie> CookieJar::Load() const
{
    std::vector<StoredCookie> cookies;
    if (m_Path.empty())
        return m_Memory;
    // A file that does not exist yet yields no lines, and so an empty jar.
    std::ifstream file(m_Path, std::ios::binary);
    std::string line;
    while (std::getline(file, line))
    {
        // The file is opened in binary, so a carriage return from CRLF line ends would otherwise
        // stay on the cookie's value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // libcurl marks cookies that scripts may not read this way; they are
        // cookies all the same.
        if (line.rfind("#HttpOnly_", 0) == 0)
            line.erase(0, 10);
        else if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream stream(line);
        std::string field;
        while (std::getline(stream, field, '\t'))
            fields.push_back(field);
        if (fields.size() != 7)
            continue;
        StoredCookie cookie;
        cookie.domain = fields[0];
        cookie.includeSubdomains = fields[1] == "TRUE";
        cookie.path = fields[2];
        cookie.secure = fields[3] == "TRUE";
        // Text that does not start with a number reads as 0, a session cookie.
        cookie.expires = std::strtoll(fields[4].c_str(), nullptr, 10);
        cookie.name = fields[5];
        cookie.value = fields[6];
        cookies.push_back(std::move(cookie));
    }
    return cookies;
}

bool CookieJar::Save(const std::vector<StoredCookie>& cookies) const
{
    if (m_Path.empty())
    {
        // Save is const, which is why m_Memory is mutable.
        m_Memory = cookies;
        return true;
    }
    // The list is written beside the jar and then renamed over it, so a failed write leaves the
    // old file as it was. The inner block closes the stream before the rename.
    const std::string temporary = m_Path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << "# Netscape HTTP Cookie File\n";
        for (const StoredCookie& cookie : cookies)
            file << cookie.domain << '\t' << (cookie.includeSubdomains ? "TRUE" : "FALSE") << '\t' << cookie.path
                 << '\t' << (cookie.secure ? "TRUE" : "FALSE") << '\t' << cookie.expires << '\t' << cookie.name
                 << '\t' << cookie.value << '\n';
        // Pushes buffered data out now, so that a write error shows in the stream's state tested
        // next.
        file.flush();
        if (!file)
        {
            ErrorString(("Cross-promotion: cannot write the cookie file '" + temporary + "'").c_str());
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), m_Path.c_str()) != 0)
    {
        ErrorString(("Cross-promotion: cannot replace the cookie file '" + m_Path + "'").c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::vector<StoredCookie> CookieJar::CookiesForSite(const std::string& site) const
{
    std::vector<StoredCookie> matching;
    const std::string host = HostOfAddress(site);
    if (host.empty())
        return matching;
    const int64_t now = int64_t(std::time(nullptr));
    // Path and the secure flag play no part here, unlike in CookieHeaderFor: this answers what is
    // stored for the site, not what one request would send.
    for (const StoredCookie& cookie : Load())
        if (DomainMatches(cookie, host) && !Expired(cookie, now))
            matching.push_back(cookie);
    return matching;
}

std::string CookieJar::CookieHeaderFor(const std::string& address, int64_t now) const
{
    const std::string host = HostOfAddress(address);
    if (host.empty())
        return std::string();
    const bool https = Lower(address).rfind("https://", 0) == 0;
    const std::string path = PathOfAddress(address);
    std::string header;
    for (const StoredCookie& cookie : Load())
    {
        if (!DomainMatches(cookie, host) || Expired(cookie, now) || (cookie.secure && !https) ||
            !PathMatches(cookie.path, path))
            continue;
        if (!header.empty())
            header += "; ";
        // Pairs are joined in the jar's order, as in "a=1; b=2".
        header += cookie.name + "=" + cookie.value;
    }
    return header;
}

void CookieJar::StoreResponseCookies(const std::string& headers, const std::string& requestAddress,
                                     int64_t now)
{
    size_t start = 0;
    while (start < headers.size())
    {
        size_t end = headers.find('\n', start);
        std::string line = headers.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Moved on before the checks below, so that each continue still advances to the next line.
        start = end == std::string::npos ? headers.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t colon = line.find(':');
        // Header names are compared without case. The status line normally has no colon and drops
        // out here.
        if (colon == std::string::npos || Lower(Trim(line.substr(0, colon))) != "set-cookie")
            continue;
        if (std::optional<StoredCookie> cookie = ParseSetCookie(line.substr(colon + 1), requestAddress, now))
            Store(*cookie);
        else
            LogString(
                ("Cross-promotion: a cookie from " + HostOfAddress(requestAddress) + " was refused").c_str());
    }
}

int CookieJar::DeleteCookiesForSite(const std::string& site)
{
    const std::string host = HostOfAddress(site);
    if (host.empty())
        return 0;
    std::vector<StoredCookie> cookies = Load();
    const size_t before = cookies.size();
    // Expiry is not tested, so the host's expired cookies go too and are counted. A parent
    // domain's cookie that covers this host is removed as well.
    cookies.erase(std::remove_if(cookies.begin(), cookies.end(),
                                 [&](const StoredCookie& cookie) { return DomainMatches(cookie, host); }),
                  cookies.end());
    const int removed = int(before - cookies.size());
    if (removed > 0)
        Save(cookies);
    return removed;
}

void CookieJar::Store(const StoredCookie& cookie)
{
    std::vector<StoredCookie> cookies = Load();
    // The old cookie goes first, whatever the new one's expiry. That is how a deletion works: an
    // expired cookie removes its namesake and is then not added.
    cookies.erase(std::remove_if(cookies.begin(), cookies.end(),
                                 [&](const StoredCookie& old) {
                                     return Lower(old.domain) == Lower(cookie.domain) && old.path == cookie.path &&
                                            old.name == cookie.name;
                                 }),
                  cookies.end());
    const int64_t now = int64_t(std::time(nullptr));
    // Each store also clears out expired cookies of other sites, which keeps the file from
    // collecting them.
    cookies.erase(std::remove_if(cookies.begin(), cookies.end(),
                                 [&](const StoredCookie& old) { return Expired(old, now); }),
                  cookies.end());
    if (!Expired(cookie, now))
        cookies.push_back(cookie);
    Save(cookies);
}

CookieJar& GetCrossPromoCookieJar()
{
    if (!s_Jar)
        s_Jar = std::make_unique<CookieJar>(CookieJar::DefaultPath());
    return *s_Jar;
}

void SetCrossPromoCookieJarPath(const std::string& path)
{
    // This destroys the previous jar, so a reference from GetCrossPromoCookieJar must not be kept
    // across the call. Cookies held only in that jar's memory go with it.
    s_Jar = std::make_unique<CookieJar>(path.empty() ? CookieJar::DefaultPath() : path);
}
