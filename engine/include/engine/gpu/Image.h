#pragma once
// An 8-bit RGBA image in rows from the top, and its PNG form.
//
//     Image shot = target.readPixels();          // RenderTexture.h
//     std::vector<std::uint8_t> png = encodePng(shot);
//     std::optional<Image> back = decodeImage(png); // null for bytes that are no image
//
// PNG and JPEG encoding and decoding are plain CPU work (stb_image, stb_image_write) and need no
// context.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes, the top row first

    bool empty() const { return width <= 0 || height <= 0; }
    const std::uint8_t* pixel(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x)) *
                                 4;
    }
};

// The image as a PNG file's bytes; empty for an empty image.
std::vector<std::uint8_t> encodePng(const Image& image);
// The image as a JPEG file's bytes at a quality of 1 to 100 (alpha dropped); empty for an empty
// image.
std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality = 92);
// Any image stb_image reads (PNG above all, also JPEG) as RGBA; null, with the reason in
// *error, for bytes it cannot read.
std::optional<Image> decodeImage(const std::vector<std::uint8_t>& bytes,
                                 std::string* error = nullptr);

} // namespace engine
