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

int WriteCataloguePictures(const std::string& dataFolder, const std::string& folder,
                           std::string* why) {
    using namespace Zelvar;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        *why = "cannot make the folder " + folder + ": " + error.message();
        return -1;
    }
    std::unique_ptr<ArticlePhotoStudio> studio = ArticlePhotoStudio::Create(why);
    if (!studio) {
        return -1;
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
        const auto image =
            studio->Photograph(session.GetWorld(), *instance, PhotoSettings{}, &problem);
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

} // namespace Brenvik::App
