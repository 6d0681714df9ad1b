#include "crosspromo/CookieJar.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
std::unique_ptr<CookieJar> s_Jar;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool DomainMatches(const StoredCookie& cookie, const std::string& host)
{
    std::string domain = Lower(cookie.domain);
    bool subdomains = cookie.includeSubdomains;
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
} // namespace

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
    std::ifstream file(m_Path, std::ios::binary);
    std::string line;
    while (std::getline(file, line))
    {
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
        m_Memory = cookies;
        return true;
    }
    const std::string temporary = m_Path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << "# Netscape HTTP Cookie File\n";
        for (const StoredCookie& cookie : cookies)
            file << cookie.domain << '\t' << (cookie.includeSubdomains ? "TRUE" : "FALSE") << '\t' << cookie.path
                 << '\t' << (cookie.secure ? "TRUE" : "FALSE") << '\t' << cookie.expires << '\t' << cookie.name
                 << '\t' << cookie.value << '\n';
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
    for (const StoredCookie& cookie : Load())
        if (DomainMatches(cookie, host))
            matching.push_back(cookie);
    return matching;
}

int CookieJar::DeleteCookiesForSite(const std::string& site)
{
    const std::string host = HostOfAddress(site);
    if (host.empty())
        return 0;
    std::vector<StoredCookie> cookies = Load();
    const size_t before = cookies.size();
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
    cookies.erase(std::remove_if(cookies.begin(), cookies.end(),
                                 [&](const StoredCookie& old) {
                                     return Lower(old.domain) == Lower(cookie.domain) && old.path == cookie.path &&
                                            old.name == cookie.name;
                                 }),
                  cookies.end());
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
    s_Jar = std::make_unique<CookieJar>(path.empty() ? CookieJar::DefaultPath() : path);
}
