#include "app/Headless/CataloguePictures.h"

#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Headless/ArticleApply.h"
#include "app/Headless/ArticlePhotograph.h"
#include "engine/core/SceneObject.h"
#include "engine/gpu/Image.h"
#include "engine/platform/Files.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace Brenvik::App {

namespace {

int WritePictures(const std::string& dataFolder, const std::string& folder,
                  const Zelvar::PhotoSettings& settings, std::string* why) {
    using namespace Zelvar;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        *why = "cannot make the folder " + folder + ": " + error.message();
        return -1;
    }
    std::unique_ptr<ArticlePhotoStudio> studio = ArticlePhotoStudio::Create(why);
    if (!studio) {
        return kNoHeadlessGpu;
    }
    ArticleApplySession session(dataFolder);
    if (!session.Ready()) {
        *why = session.Error();
        return -1;
    }
    int written = 0;
    for (std::string_view name : ArticleNames()) {
        ArticleInstance* instance = session.Spawn(*ArticleFromName(name));
        if (!instance) {
            std::fprintf(stderr, "zelvar: no picture of %s: %s\n", std::string(name).c_str(),
                         session.Error().c_str());
            continue;
        }
        session.Step();
        std::string problem;
        const auto image = studio->Photograph(session.GetWorld(), *instance, settings, &problem);
        // Only one article at a time in the picture.
        session.GetWorld().destroyImmediate(instance->sceneObject());
        const std::string path =
            (std::filesystem::path(folder) / (std::string(name) + ".png")).string();
        if (!image) {
            std::fprintf(stderr, "zelvar: no picture of %s: %s\n", std::string(name).c_str(),
                         problem.c_str());
            continue;
        }
        if (const engine::FileStatus status =
                engine::files::writeBytes(path, engine::encodePng(*image));
            !status) {
            std::fprintf(stderr, "zelvar: cannot write %s: %s\n", path.c_str(),
                         status.error.c_str());
            continue;
        }
        ++written;
    }
    return written;
}

} // namespace

int WriteCataloguePictures(const std::string& dataFolder, const std::string& folder,
                           std::string* why) {
    return WritePictures(dataFolder, folder, Zelvar::PhotoSettings{}, why);
}

int WriteArticleThumbnails(const std::string& dataFolder, const std::string& folder, int size,
                           std::string* why) {
    if (size < kThumbnailSizeMin || size > kThumbnailSizeMax) {
        *why = "a thumbnail size must be " + std::to_string(kThumbnailSizeMin) + " to " +
               std::to_string(kThumbnailSizeMax) + " pixels, not " + std::to_string(size);
        return -1;
    }
    Zelvar::PhotoSettings settings;
    settings.width = settings.height = size;
    settings.background = glm::vec4(0.0f); // transparent: the card's colour shows through
    return WritePictures(dataFolder, folder, settings, why);
}

} // namespace Brenvik::App
