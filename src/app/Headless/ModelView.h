#pragma once
// A designer's glTF 2.0 file (.gltf or .glb) drawn headless by the engine's renderer: what
// `zelvar view FILE` shows, and the frame timing of --bench-frames.
//
//     std::string why;
//     auto view = ModelView::Create(&why);                  // null without a GPU context
//     if (!view->Open("chair.glb", &why)) { ... }          // only when it is no glTF at all
//     for (const std::string& problem : view->Problems()) { ... } // the rest still draws
//     PhotoSettings settings;                               // ArticlePhotograph.h: size, camera
//     std::optional<engine::Image> picture = view->Render(settings, &why);
//     std::optional<FrameTimes> times = view->Bench(settings, 100, &why);
//
// Without an orbit the camera looks at the centre of the model's bounding sphere from the
// default angles, just far enough away that the sphere fills the view (as article photographs
// are framed). Textures over the GPU's largest size are left out when the file is read.

#include "app/Headless/ArticlePhotograph.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
struct Image;
}

namespace Brenvik::Zelvar {

struct FrameTimes {
    int frames = 0;
    int width = 0;
    int height = 0;
    double medianMs = 0.0;
    double p95Ms = 0.0;
    // {"frames":N,"width":W,"height":H,"median_ms":M,"p95_ms":P}
    std::string Json() const;
};

class ModelView {
public:
    static std::unique_ptr<ModelView> Create(std::string* error);
    ~ModelView();

    // Reads the file and makes its scene; false, with the reason, when it is no glTF 2.0.
    bool Open(const std::string& path, std::string* error);
    // The faults found in the file (each names the file and the JSON path).
    const std::vector<std::string>& Problems() const;

    std::optional<engine::Image> Render(const PhotoSettings& settings, std::string* error);
    // Draws frames at the settings' size, each waited for on the GPU, and their times.
    std::optional<FrameTimes> Bench(const PhotoSettings& settings, int frames, std::string* error);

    struct Parts;

private:
    explicit ModelView(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> _parts;
};

} // namespace Brenvik::Zelvar
