#pragma once
// The configurator on screen: a desktop window that starts with the start scene's screens (the
// privacy consent the first time, the loading screen) and then shows one catalogue article with
// the orbit
// camera on the article's view, and keys to step through the catalogue and the article's
// options until the menus arrive.
//
//     WindowRunSettings settings;
//     settings.dataFolder = dataFolder;
//     settings.article = "ChairKestrup";         // empty: the catalogue's first
//     std::string why;
//     const int status = RunConfiguratorWindow(settings, &why);
//     if (status == kNoWindow) { ... run headless: why says what is missing ... }
//
// Mouse and touch: drag orbits, the secondary button or two fingers pan, wheel or pinch zoom.
// Keys: Left/Right the previous/next article, Up/Down the option group, Space the group's next
// option, Escape or Q quits; back-quote (or holding three fingers and tapping a fourth three
// times) shows the in-app log, drawn with the debug panel layer, whose pointer and typed keys do
// not reach the view. A one-line help goes to standard output at the start; each step
// says on standard output what is shown.
//
// The article is spawned as the headless tools spawn it (ArticleApply.h): shipped and built-in
// content only. The camera is an engine camera with the lens adapter, the orbit camera and the
// camera manager, created next to the scene; the view comes from the article's own orbit
// preset when its model has one, else from a preset framed to the model's bounds.

#include <chrono>
#include <string>

namespace Brenvik::App {

// What RunConfiguratorWindow returns when no window could be opened (the reason is in *why).
inline constexpr int kNoWindow = -1;

struct WindowRunSettings {
    std::string dataFolder;
    std::string article; // empty: the catalogue's first
    // Quit after this many frames of the configurator (the start screens before it do not
    // count); -1: until the window is closed.
    long long frames = -1;
    // The user's folder for preferences and caches: "" is the platform's
    // ($XDG_DATA_HOME/Zelvar), where the consent is remembered.
    std::string persistentFolder;
    bool visible = true;
    // The shop's cart service ("Add to cart" checks and hands the article over there); empty:
    // the article's own shop page opens.
    std::string cartService;
    // The link-shortening service the share card asks; empty: the direct link is shared.
    std::string shortLinkService;
    // Where the cold start counts from (the log says when the first frame was shown).
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// The exit status (0, or 2 for an unknown article, 1 when the scene or renderer cannot start,
// 3 when the article cannot be spawned), or kNoWindow.
int RunConfiguratorWindow(const WindowRunSettings& settings, std::string* why);

} // namespace Brenvik::App
