// Writing a product sheet: the PDF of an article with a 1600 x 900 picture (as zelvar-cli sheet
// renders it; a gradient, so that the compression has real work), six option rows, the link's QR
// code and both embedded font faces. The render of the picture is measured by BenchRender.

#include "engine/core/Log.h"
#include "sharing/SpecSheet.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

engine::Image gradient(int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0xff);
            p[3] = 255;
        }
    }
    return image;
}

void buildSpecSheet(benchmark::State& state) {
    using namespace Brenvik::Sharing;
    const SpecSheetFonts fonts{ZELVAR_BENCH_DATA_DIR "/resources/Fonts/NotoSans-Regular.ttf",
                               ZELVAR_BENCH_DATA_DIR "/resources/Fonts/NotoSans-Bold.ttf"};
    SpecSheetContent content;
    content.title = "Arvelund Esstisch";
    content.designer = "Ilse Marvik, 2019";
    content.description = "Massiver Esstisch mit einer Platte aus Holz oder Schichtstoff auf einem "
                          "Gestell aus Stahl, Messing oder Eiche.";
    content.sku = "ARV-F-200-90-WAL-STR-STL";
    content.options = {{"Platte", "Holz, Nussbaum"}, {"Gestell", "Stahl schwarz"},
                       {"Länge", "200 cm"},          {"Breite", "90 cm"},
                       {"Kante", "Gerade"},          {"Füße", "Eiche, Natur"}};
    content.price = "1.750 €";
    content.link = "https://share.example.invalid/arvelund?AF+matTop+WAL+matBase+STL+dilLength+"
                   "200+diwWidth+90+geoEdge+STR";
    content.date = "2026-12-25";
    const engine::Image picture = gradient(1600, 900);
    std::size_t bytes = 0;
    engine::log::setEnabled(false);
    for (auto _ : state) {
        const auto pdf = SpecSheet::Build(content, picture, fonts);
        if (!pdf) {
            state.SkipWithError("the sheet was not built");
            break;
        }
        bytes = pdf->size();
    }
    engine::log::setEnabled(true);
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(buildSpecSheet)->Unit(benchmark::kMillisecond);

} // namespace
