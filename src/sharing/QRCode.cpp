#include "sharing/QRCode.h"

#include <algorithm>
#include <cerrno>
#include <qrencode.h>

namespace Brenvik::Sharing {

std::optional<QRCode> QRCode::Encode(std::string_view text, std::string* error) {
    if (text.empty()) {
        if (error) {
            *error = "there is no text to put into a QR code";
        }
        return std::nullopt;
    }
    errno = 0;
    QRcode* encoded =
        QRcode_encodeData(static_cast<int>(text.size()),
                          reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M);
    if (!encoded) {
        if (error) {
            *error = errno == ERANGE ? "the text of " + std::to_string(text.size()) +
                                           " bytes is too long for a QR code"
                                     : "the QR code cannot be made";
        }
        return std::nullopt;
    }
    QRCode code;
    code._size = encoded->width;
    code._version = encoded->version;
    const std::size_t count =
        static_cast<std::size_t>(encoded->width) * static_cast<std::size_t>(encoded->width);
    code._modules.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        code._modules[i] = encoded->data[i] & 1; // the low bit is the module's colour
    }
    QRcode_free(encoded);
    return code;
}

engine::Image QRCode::ToImage(int pixelsPerModule, int quietZone) const {
    pixelsPerModule = std::max(1, pixelsPerModule);
    quietZone = std::max(0, quietZone);
    engine::Image image;
    image.width = image.height = (_size + 2 * quietZone) * pixelsPerModule;
    image.rgba.assign(
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 255);
    for (int y = 0; y < _size; ++y) {
        for (int x = 0; x < _size; ++x) {
            if (!Dark(x, y)) {
                continue;
            }
            for (int py = 0; py < pixelsPerModule; ++py) {
                const int row = (y + quietZone) * pixelsPerModule + py;
                std::uint8_t* pixel =
                    image.rgba.data() +
                    (static_cast<std::size_t>(row) * image.width +
                     static_cast<std::size_t>((x + quietZone) * pixelsPerModule)) *
                        4;
                for (int px = 0; px < pixelsPerModule; ++px, pixel += 4) {
                    pixel[0] = pixel[1] = pixel[2] = 0;
                }
            }
        }
    }
    return image;
}

} // namespace Brenvik::Sharing
