// libFuzzer target for text layout: whatever the bytes (bad UTF-8, tags, control characters) and
// the style, layout must not crash, must give finite quads inside a bounded box (unless the text
// may overflow), and must agree with measurement.
//
// Input: four bytes of style (flags, size, box width, box height), then the text.

#include "FuzzSupport.h"
#include "engine/platform/Files.h"
#include "engine/text/Font.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

using fuzzsupport::check;

engine::Font& font() {
    static std::shared_ptr<engine::Font> shared = [] {
        auto regular = engine::files::readBytes(ZELVAR_FUZZ_FONT_DIR "/NotoSans-Regular.ttf");
        auto bold = engine::files::readBytes(ZELVAR_FUZZ_FONT_DIR "/NotoSans-Bold.ttf");
        check(regular.ok() && bold.ok());
        auto loaded = engine::Font::load(std::move(regular.value), std::move(bold.value));
        check(loaded != nullptr);
        return loaded;
    }();
    return *shared;
}

bool finite(float value) {
    return std::isfinite(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietLog();
    if (size < 4) {
        return 0;
    }
    engine::TextStyle style;
    style.wrap = (data[0] & 1) != 0;
    style.overflow = static_cast<engine::Overflow>((data[0] >> 1) % 3);
    style.horizontal = static_cast<engine::HorizontalAlign>((data[0] >> 3) % 3);
    style.vertical = static_cast<engine::VerticalAlign>((data[0] >> 5) % 3);
    style.richText = (data[0] & 0x80) == 0;
    style.size = 1 + data[1] % 96;
    style.lineSpacing = (data[1] & 0x80) ? 1.5f : 1.0f;
    const float boxWidth = static_cast<float>(data[2]) * 2;
    const float boxHeight = static_cast<float>(data[3]) * 2;
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);

    engine::Font& f = font();
    const engine::TextLayout laid = f.layout(text, style, boxWidth, boxHeight);
    check(laid.lines >= 0 && finite(laid.width) && finite(laid.height));
    check(laid.width >= 0 && laid.height >= 0);
    // At most one quad per character and one ellipsis per line.
    check(laid.quads.size() <= text.size() + static_cast<std::size_t>(laid.lines));
    const bool contained = style.overflow != engine::Overflow::Overflow;
    constexpr float slack = 0.01f;
    for (const engine::GlyphQuad& q : laid.quads) {
        check(finite(q.x0) && finite(q.y0) && finite(q.x1) && finite(q.y1));
        check(q.x0 <= q.x1 && q.y0 <= q.y1);
        check(q.u0 >= 0 && q.u1 <= 1 && q.v0 >= 0 && q.v1 <= 1);
        check(q.u0 <= q.u1 && q.v0 <= q.v1);
        if (contained && boxWidth > 0) {
            check(q.x0 >= -slack && q.x1 <= boxWidth + slack);
        }
        if (contained && boxHeight > 0) {
            check(q.y0 >= -slack && q.y1 <= boxHeight + slack);
        }
    }
    if (contained && boxWidth > 0) {
        check(laid.width <= boxWidth + slack);
    }

    // Measurement agrees with a layout in a box of unbounded height.
    const engine::TextSize measured = f.measure(text, style, boxWidth);
    const engine::TextLayout unbounded = f.layout(text, style, boxWidth, 0);
    check(measured.width == unbounded.width && measured.height == unbounded.height);
    if (boxHeight <= 0) {
        check(measured.width == laid.width && measured.height == laid.height);
    }
    return 0;
}
