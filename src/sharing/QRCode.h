#pragma once
// A QR code of a text (a configuration's link), so that a shopper can take the configuration
// from the screen to a phone by pointing its camera at it.
//
//     std::string why;
//     std::optional<QRCode> code = QRCode::Encode(link, &why); // none when the text is too long
//     engine::Image picture = code->ToImage(8);                // 8 pixels a module
//
// The text is encoded as bytes (UTF-8 stays UTF-8) with error correction level M, which still
// reads with 15 % of the code covered or smudged, in the smallest version that holds it. A text
// longer than the largest code holds (2331 bytes at level M) gives none and says so. The picture
// keeps the four-module quiet zone around the code that scanners need.

#include "engine/gpu/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::Sharing {

class QRCode {
public:
    static std::optional<QRCode> Encode(std::string_view text, std::string* error = nullptr);

    // Modules along one side (21 for version 1, four more per version).
    int Size() const { return _size; }
    int Version() const { return _version; }
    bool Dark(int x, int y) const {
        return _modules[static_cast<std::size_t>(y) * static_cast<std::size_t>(_size) +
                        static_cast<std::size_t>(x)] != 0;
    }

    // Black modules on white, each `pixelsPerModule` square, with `quietZone` light modules
    // around the code.
    engine::Image ToImage(int pixelsPerModule = 8, int quietZone = 4) const;

private:
    int _size = 0;
    int _version = 0;
    std::vector<std::uint8_t> _modules; // row by row from the top, 1 = dark
};

} // namespace Brenvik::Sharing
