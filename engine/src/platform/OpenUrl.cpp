#include "engine/platform/OpenUrl.h"

#include "engine/core/Log.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace engine {

namespace {

UrlOpener& replacedOpener() {
    static UrlOpener opener;
    return opener;
}

std::string& openerProgram() {
    static std::string program = "xdg-open";
    return program;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

#ifdef __EMSCRIPTEN__

// The address comes in as data; the page never evaluates it as script.
// clang-format off
EM_JS(int, engineOpenUrlInPage, (const char* url), {
    if (typeof window === 'undefined' || typeof window.open !== 'function') {
        return 0;
    }
    window.open(UTF8ToString(url), '_blank', 'noopener');
    return 1;
});
// clang-format on

OpenUrlResult platformOpen(const std::string& url) {
    if (!engineOpenUrlInPage(url.c_str())) {
        return {"no browser window to open the address in"};
    }
    return {};
}

#else

// The program's full path: as given when it names a path, else the first executable in PATH.
std::string resolveProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return access(program.c_str(), X_OK) == 0 ? program : std::string();
    }
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        std::string folder(folders.substr(0, colon));
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        if (folder.empty()) {
            continue;
        }
        std::string candidate = folder + "/" + program;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// Starts the program with the address as its only argument, without a shell. A short-lived
// child starts it and exits at once, so the program belongs to init and leaves no zombie; the
// child calls nothing but fork, execve and _exit.
OpenUrlResult platformOpen(const std::string& url) {
    const std::string& program = openerProgram();
    const std::string path = resolveProgram(program);
    if (path.empty()) {
        return {"no desktop opener found ('" + program + "' is not an executable in PATH)"};
    }
    std::vector<char> argument0(program.begin(), program.end());
    argument0.push_back('\0');
    std::vector<char> argument1(url.begin(), url.end());
    argument1.push_back('\0');
    char* const argv[] = {argument0.data(), argument1.data(), nullptr};

    const pid_t child = fork();
    if (child < 0) {
        return {std::string("cannot start the desktop opener: ") + std::strerror(errno)};
    }
    if (child == 0) {
        if (fork() == 0) {
            execve(path.c_str(), argv, environ);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {"cannot start the desktop opener"};
    }
    return {};
}

#endif

OpenUrlResult open(std::string_view url, std::initializer_list<std::string_view> schemes) {
    if (std::string why = checkOpenableUrl(url, schemes); !why.empty()) {
        log::error("[OpenUrl] refused to open '" + std::string(url.substr(0, 200)) + "': " + why);
        return {std::move(why)};
    }
    const std::string text(url);
    OpenUrlResult result = replacedOpener() ? replacedOpener()(text) : platformOpen(text);
    if (!result) {
        log::error("[OpenUrl] cannot open " + text + ": " + result.error);
    }
    return result;
}

} // namespace

void setUrlOpener(UrlOpener opener) {
    replacedOpener() = std::move(opener);
}

void setDesktopOpenerProgram(std::string program) {
    openerProgram() = program.empty() ? std::string("xdg-open") : std::move(program);
}

std::string checkOpenableUrl(std::string_view url,
                             std::initializer_list<std::string_view> schemes) {
    const std::size_t colon = url.find(':');
    const std::string_view scheme = url.substr(0, colon);
    bool known = false;
    for (std::string_view allowed : schemes) {
        known = known || (colon != std::string_view::npos && equalsIgnoringCase(scheme, allowed));
    }
    if (!known) {
        std::string names;
        for (std::string_view allowed : schemes) {
            if (!names.empty()) {
                names += ", ";
            }
            names += allowed;
        }
        return "not an address of the schemes " + names;
    }
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            return "the address holds a blank, a control character or a non-ASCII byte";
        }
    }
    const std::string_view rest = url.substr(colon + 1);
    const bool web = !equalsIgnoringCase(scheme, "mailto");
    if (web && (rest.substr(0, 2) != "//" || rest.size() == 2 || rest[2] == '/')) {
        return "the address names no host";
    }
    if (!web && rest.empty()) {
        return "the address names no recipient";
    }
    return {};
}

OpenUrlResult openUrl(std::string_view url) {
    return open(url, {"http", "https"});
}

OpenUrlResult openMailUrl(std::string_view url) {
    return open(url, {"mailto"});
}

} // namespace engine
