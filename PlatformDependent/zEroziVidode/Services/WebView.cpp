/*
 * Decides which URLs may be handed to the desktop, starts the program that opens them, and keeps
 * the state of a web view with its Close button. OpenURLInSystem is the gate: text must pass
 * IsOpenableURL, or CanOpenURL when it carries the configured app scheme, before the installed
 * opener or SpawnURLOpener gets it. The opener, the handler query and the app scheme are plain
 * file-wide variables without a lock, so setters and readers belong on one thread.
 */
#include "PlatformDependent/zEroziVidode/Services/WebView.h"

#include "Runtime/Utilities/Log.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <thread>

extern char** environ;

namespace
{
std::function<bool(const std::string&)> s_Opener;
std::function<bool(const std::string&)> s_HandlerQuery;
std::string s_AppScheme;

std::string LowerScheme(const std::string& url)
{
    const size_t colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    for (char& c : scheme)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}
// A URL of any scheme: "scheme:rest" with a scheme of letters, digits, "+",
// "-" and "." starting with a letter, something after it, and no blanks or
// control characters.
bool IsWellFormedURL(const std::string& url)
{
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    const size_t colon = url.find(':');
    // The colon must have text on both sides: ":x" and "fb:" both fail here, while "fb:x" goes on
    // to the character check.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= url.size() ||
        !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    for (size_t i = 0; i < colon; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}
} // namespace

bool DesktopHasSchemeHandler(const std::string& scheme)
{
    // Adding ":x" turns the bare scheme into a minimal URL, so the URL check also vets the scheme
    // before it becomes part of a command argument. An empty scheme gives ":x" and is refused.
    if (!IsWellFormedURL(scheme + ":x"))
        return false;
    int output[2];
    // Close-on-exec keeps both pipe ends out of spawned programs; the child gets its write end
    // only through the dup2 onto standard output, which does not carry the flag over.
    if (pipe2(output, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string type = "x-scheme-handler/" + scheme;
    char* const argv[] = {const_cast<char*>("xdg-mime"), const_cast<char*>("query"),
                          const_cast<char*>("default"), const_cast<char*>(type.c_str()), nullptr};
    pid_t child = 0;
    const int result = posix_spawnp(&child, "xdg-mime", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end before reading, or read would never see the end of
    // the output and would block after the child exits.
    close(output[1]);
    std::string answer;
    if (result == 0)
    {
        char buffer[256];
        ssize_t count;
        // Reads until end of file or until 4096 bytes are held; the limit is tested before each
        // read, so the answer can pass it by up to 255 bytes. A read interrupted by a signal is
        // tried again.
        while (answer.size() < 4096 &&
               ((count = read(output[0], buffer, sizeof(buffer))) > 0 || (count < 0 && errno == EINTR)))
            if (count > 0)
                answer.append(buffer, size_t(count));
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
        // Output counts only after a normal exit with status 0; text printed by a failed query
        // must not pass for a handler name.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            answer.clear();
    }
    close(output[0]);
    // The answer is a desktop file's name; blank means none.
    return answer.find_first_not_of(" \t\r\n") != std::string::npos;
}

void SetURLSchemeHandlerQuery(std::function<bool(const std::string&)> query)
{
    s_HandlerQuery = std::move(query);
}

bool CanOpenURL(const std::string& url)
{
    if (!IsWellFormedURL(url))
        return false;
    const std::string scheme = LowerScheme(url);
    // Web schemes need no handler query but face the stricter host check: "http:x" is well formed,
    // yet it is refused for lack of "//" and a host.
    if (scheme == "http" || scheme == "https")
        return IsOpenableURL(url);
    return s_HandlerQuery ? s_HandlerQuery(scheme) : DesktopHasSchemeHandler(scheme);
}

void SetAppURLScheme(const std::string& scheme)
{
    std::string name = scheme.substr(0, scheme.find(':'));
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // A web scheme or a malformed name such as "1a" clears the setting instead of keeping the
    // earlier one, which leaves only http and https openable.
    s_AppScheme = name == "http" || name == "https" || !IsWellFormedURL(name + ":x") ? std::string() : name;
}

bool IsOpenableURL(const std::string& url)
{
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    const std::string scheme = LowerScheme(url);
    if (scheme != "http" && scheme != "https")
        return false;
    // "scheme://host..." with a host that is not empty.
    const size_t rest = scheme.size() + 1;
    // The scheme matched, so a colon exists and rest is at most the text's length; compare
    // therefore cannot throw, even for "http:".
    if (url.compare(rest, 2, "//") != 0)
        return false;
    const size_t hostStart = rest + 2;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    return (hostEnd == std::string::npos ? url.size() : hostEnd) > hostStart;
}

bool SpawnURLOpener(const char* program, const std::string& url)
{
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    const int result = posix_spawnp(&child, program, nullptr, nullptr, argv, environ);
    if (result != 0)
    {
        LogMessageString(std::string("Could not start ") + program + " to open a URL", 0, __FILE__, __LINE__,
                         kLogModeError, 0, 0);
        return false;
    }
    // The opener returns quickly; reap it without holding up the frame.
    std::thread([child]() {
        // The lambda holds its own copy of the process id, because the function may have returned
        // before the wait ends. Without the wait, the exited child would stay a zombie.
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    // True means that the process was started; the opener's exit status is not looked at.
    return true;
}

void SetURLOpener(std::function<bool(const std::string&)> opener)
{
    s_Opener = std::move(opener);
}

bool OpenURLInSystem(const char* url)
{
    // Null becomes empty text, which has no scheme and so ends in the refusal below.
    const std::string text = url != nullptr ? url : "";
    // The app scheme comes from the deployment settings, not from what a
    // page or a feed says; its URLs still go out only when well formed and
    // when the desktop has a handler.
    const bool appURL = !s_AppScheme.empty() && LowerScheme(text) == s_AppScheme && CanOpenURL(text);
    // The scheme comparison comes before CanOpenURL in the condition above, so the desktop is
    // queried, which may block on a child process, only for URLs of the app scheme.
    if (!appURL && !IsOpenableURL(text))
    {
        LogMessageString("OpenURL refused \"" + text + "\": only http and https URLs are opened", 0, __FILE__,
                         __LINE__, kLogModeError, 0, 0);
        return false;
    }
    if (s_Opener)
        return s_Opener(text);
    return SpawnURLOpener("xdg-open", text);
}

std::string EscapeHTML(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
    {
        // Each source character is handled once, so the "&" of an inserted entity is not escaped
        // again: "<&" becomes "&lt;&amp;".
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

WebViewController::WebViewController()
{
    // The two frames meet: 16 + 432 = 448, where the button's frame begins. A change to one needs
    // a matching change to the other.
    m_WebView.frame = {0, 16, 320, 432};
    m_WebView.whiteBackground = true;
    m_WebView.scalesPageToFit = true;
    m_CloseButton.frame = {0, 448, 320, 32};
    m_CloseButton.buttonType = 1;
    m_CloseButton.title = "Close";
    m_CloseButton.clearBackground = true;
}

WebViewController::~WebViewController()
{
    m_WebView.inWindow = false;
    m_CloseButton.inWindow = false;
}

void WebViewController::load(const std::string& url)
{
    m_WebView.inWindow = true;
    m_CloseButton.inWindow = true;
    ServiceSetStatusBarHidden(false);
    m_WebView.requestedURL = url;
}

void WebViewController::action()
{
    m_WebView.inWindow = false;
    m_CloseButton.inWindow = false;
    ServiceSetStatusBarHidden(true);
    ServicePausePlayer(0);
}

// Only the page content is replaced: the requested URL and the visibility of both views stay as
// they were. A null description gives the same page with no detail text.
void WebViewController::webViewDidFailLoadWithError(const char* localizedDescription)
{
    // The description comes from the page load, so it is escaped before it
    // becomes part of the page.
    m_WebView.loadedHTML = "<html><center><font size=+5 color='red'>An error occurred:<br>" +
                           EscapeHTML(localizedDescription != nullptr ? localizedDescription : "") +
                           "</font></center></html>";
}
