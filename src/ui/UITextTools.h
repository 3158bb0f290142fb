#pragma once
// Small text and placement helpers the configurator's panels share: escape sequences typed into
// catalogue texts, upper and lower case for the panels' case flags, cutting a UTF-8 text by whole
// characters, and putting a UI element's pivot on a screen point.
//
//     std::string shown = ResolveEscapes("Sofa\\nTavnesby");   // "Sofa" line break "Tavnesby"
//     shown = ApplyCase(shown, upperFlag, lowerFlag);          // upper first, then lower
//     PopLastCharacter(shown);                                 // never splits a character
//     PlaceAtScreen(rect, {120, 40});                          // the pivot lands on that pixel
//
// Case mapping covers ASCII and the Latin-1 letters (ä, Ö, é ...); other characters stay as
// written ("ß" has no single upper-case letter and stays "ß").

#include <glm/vec2.hpp>
#include <string>
#include <string_view>

namespace engine::ui {
class RectTransform;
class Text;
} // namespace engine::ui

namespace Brenvik::UI {

// \n, \t, \r, \", \', \\ and \uXXXX (a code point, written as UTF-8) become the character; any
// other backslash stays as written.
std::string ResolveEscapes(std::string_view text);

std::string ToUpperText(std::string_view text);
std::string ToLowerText(std::string_view text);
// Upper case when `upper`, then lower case when `lower` (both set: lower wins).
std::string ApplyCase(std::string_view text, bool upper, bool lower);

// Removes the last UTF-8 character (all of its bytes); nothing for an empty text.
void PopLastCharacter(std::string& text);

// Moves a RectTransform so that its pivot lies at a screen pixel (origin bottom left).
void PlaceAtScreen(engine::ui::RectTransform& rect, glm::vec2 screen);

// The unbounded, unwrapped width of a text in a UI text's font, size and style (canvas units).
float TextWidth(const engine::ui::Text& style, std::string_view text);

// Shows or hides an object's parent (what the info menu's rows do with their texts).
void SetParentActive(engine::ui::Text* text, bool active);

} // namespace Brenvik::UI
