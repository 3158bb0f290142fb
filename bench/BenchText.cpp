// Text: building the glyph atlas of the shipped font (both faces, every preloaded glyph as a
// signed distance field), and laying out and measuring a paragraph once its glyphs are there.
#include "engine/platform/Files.h"
#include "engine/text/Font.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// The callers below read both faces before their timed loop, so disk access stays out of the
// figures.
std::vector<std::uint8_t> face(const char* file) {
    auto bytes =
        engine::files::readBytes(std::string(ZELVAR_BENCH_DATA_DIR) + "/resources/" + file);
    // The explicit move is needed because value is a member of a local object: a plain return of
    // it would copy the whole font file.
    return std::move(bytes.value);
}

// Built on the first call and returned by reference after that, so the timed loops do not
// construct a string per iteration. Tags, umlauts and signs such as € make it longer in bytes than
// in visible characters.
const std::string& paragraph() {
    static const std::string text =
        "Der Esstisch <b>Lumo</b> ist aus massiver Eiche gefertigt, geölt und in drei Größen "
        "erhältlich: 180 × 90 cm, 220 × 100 cm und 260 × 100 cm. Die Füße aus schwarz "
        "pulverbeschichtetem Stahl lassen sich <color=#c04020>ohne Werkzeug</color> montieren. "
        "Preis ab 1.499 €, Lieferung in vier bis sechs Wochen. The dining table is made of solid "
        "oak, oiled, and comes in three sizes; its black steel legs fit without tools.";
    return text;
}

void BM_FontAtlasBuild(benchmark::State& state) {
    const auto regular = face(engine::Font::kShippedRegular);
    const auto bold = face(engine::Font::kShippedBold);
    int glyphPixels = 0;
    for (auto _ : state) {
        // The faces are passed without std::move because the next iteration needs the same bytes
        // again. The font is destroyed at the end of the loop body, so that cost is timed too.
        auto font = engine::Font::load(regular, bold);
        if (!font) {
            state.SkipWithError("the shipped font does not load");
            return;
        }
        // Overwritten in each iteration, so the counter shows the area of one atlas and not a sum.
        glyphPixels = font->atlas().width * font->atlas().height;
        benchmark::DoNotOptimize(font->atlas().pixels.data());
    }
    state.counters["atlas_pixels"] = glyphPixels;
}
BENCHMARK(BM_FontAtlasBuild)->Unit(benchmark::kMillisecond);

void BM_TextLayoutParagraph(benchmark::State& state) {
    auto font =
        engine::Font::load(face(engine::Font::kShippedRegular), face(engine::Font::kShippedBold));
    if (!font) {
        state.SkipWithError("the shipped font does not load");
        return;
    }
    engine::TextStyle style;
    // At a width of 320 the paragraph does not fit on one line, so wrapping has real work to do.
    style.size = 16;
    style.wrap = true;
    for (auto _ : state) {
        engine::TextLayout laid = font->layout(paragraph(), style, 320, 0);
        benchmark::DoNotOptimize(laid.quads.data());
    }
    // Turns the time into a rate of UTF-8 bytes per second, tags included; 1000 iterations count
    // as 1000 times the paragraph's size().
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(paragraph().size()));
}
BENCHMARK(BM_TextLayoutParagraph)->Unit(benchmark::kMicrosecond);

// Trimmed into a field of one line: what a list entry's label costs.
void BM_TextTrimToField(benchmark::State& state) {
    auto font =
        engine::Font::load(face(engine::Font::kShippedRegular), face(engine::Font::kShippedBold));
    if (!font) {
        state.SkipWithError("the shipped font does not load");
        return;
    }
    engine::TextStyle style;
    style.size = 16;
    for (auto _ : state) {
        // The field is 200 wide and 24 high: at size 16 there is room for one line, so most of the
        // paragraph has to be cut.
        engine::TextLayout laid = font->layout(paragraph(), style, 200, 24);
        benchmark::DoNotOptimize(laid.quads.data());
    }
}
BENCHMARK(BM_TextTrimToField)->Unit(benchmark::kMicrosecond);

// Uses the same style and width as BM_TextLayoutParagraph, so the two times can be compared
// directly; change them together.
void BM_TextMeasureParagraph(benchmark::State& state) {
    auto font =
        engine::Font::load(face(engine::Font::kShippedRegular), face(engine::Font::kShippedBold));
    if (!font) {
        state.SkipWithError("the shipped font does not load");
        return;
    }
    engine::TextStyle style;
    style.size = 16;
    style.wrap = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(font->measure(paragraph(), style, 320));
    }
}
BENCHMARK(BM_TextMeasureParagraph)->Unit(benchmark::kMicrosecond);

} // namespace
