#pragma once
// What the on-screen UI shows, as JSON, for scripts that drive the web page (its browser tests
// click what a shopper would click, found by name or text) and for support.
//
//     const std::string json = UiSnapshotJSON(world, screenHeight, 1.0f / devicePixelRatio);
//     // [{"name": "Price", "path": "ScreenUi/TopBar/Price", "text": "2.490 €",
//     //   "x": 620, "y": 12, "w": 100, "h": 24, "button": false, "interactable": false},
//     //  {"name": "Entry_..._menu_item", ..., "button": true, "interactable": true,
//     //   "clickable": true}, ...]
//
// One entry per active object with a rect that shows a text or is a selectable, in the world's
// object order. Rectangles are in page units with the origin at the top left (screen pixels
// times the scale), rounded to whole units; they are where the element is laid out, also while
// it is scrolled out of its panel's mask or covered. A selectable's "clickable" says whether a
// press at its centre reaches it now (what a script checks before it clicks there).

#include <string>

namespace engine {
class World;
}

namespace Brenvik::App {

std::string UiSnapshotJSON(const engine::World& world, int screenHeight, float scale);

} // namespace Brenvik::App
