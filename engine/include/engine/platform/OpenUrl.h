#pragma once
// Hands a web address to the system's browser, or a mail address to the mail program.
//
//     if (auto opened = engine::openUrl("https://shop.example.invalid/cart?id=12"); !opened) {
//         log::error("cannot open the shop: " + opened.error);
//     }
//     engine::openMailUrl("mailto:someone@example.invalid?subject=Hello");
//
// Only absolute addresses of the expected schemes are handed on: openUrl takes "http" and
// "https", openMailUrl takes "mailto"; anything else (another scheme, a blank or a control
// character, a non-ASCII byte: escape the address first) is refused with a message, and nothing
// is started. The address reaches the opener as data, never as part of a command or script text.
//
// Natively the desktop's opener program ("xdg-open" by default) is started with the address as
// its one argument, directly (no shell) and detached, so it never leaves a child process behind;
// the call returns once the program is started, not when the browser shows the page. In the web
// build the page opens the address in a new tab without giving it a handle on this page
// (window.open with "noopener"); without a window (under node) the call fails.
//
// Tests and hosts replace the opener (setUrlOpener) so that no browser starts; the checks above
// still apply before a replaced opener is called.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct OpenUrlResult {
    std::string error; // empty when the address was handed on

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// Receives an address that passed the checks.
using UrlOpener = std::function<OpenUrlResult(const std::string& url)>;

// Replaces the platform's opener; an empty function restores it.
void setUrlOpener(UrlOpener opener);

// The program the native opener starts, looked up in PATH unless it names a path; "xdg-open"
// by default, empty restores that.
void setDesktopOpenerProgram(std::string program);

OpenUrlResult openUrl(std::string_view url);
OpenUrlResult openMailUrl(std::string_view url);

// Why the address may not be opened with one of the schemes (compared without regard to
// case); empty when it may.
std::string checkOpenableUrl(std::string_view url, std::initializer_list<std::string_view> schemes);

} // namespace engine
