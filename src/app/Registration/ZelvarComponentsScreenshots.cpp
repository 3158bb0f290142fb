// Registers the screenshot components: the picture with its watermark and flash, the camera
// button's binding, and the developer's per-SKU exports.
#include "Zelvar/SKU/ArticleSKU.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "sharing/GeneralSharing.h"
#include "sharing/SkuScreenshots.h"

namespace Brenvik::Zelvar {

// Makes four component types known to the registry passed in, pairing the string names that scene
// data and events can use with C++ types and members. An add call opens a chain for one type, and
// the field and method calls after it belong to that type. Only member pointers are handed over:
// this function creates no component and reads or calls no member. The using directive sits inside
// the function, so the names of Brenvik::Sharing stay out of the rest of the namespace.
void RegisterScreenshotComponents(engine::ComponentRegistry& registry) {
    using namespace Brenvik::Sharing;

    registry.add<GeneralSharing>("GeneralSharing")
        .field("_gosToDisableOnShot", &GeneralSharing::_gosToDisableOnShot)
        .field("_gosToEnableOnShot", &GeneralSharing::_gosToEnableOnShot)
        .field("_canvasGroupBlendFlash", &GeneralSharing::_canvasGroupBlendFlash)
        .field("_fBlendFlashDuration", &GeneralSharing::_fBlendFlashDuration)
        .field("_sFileNamePrefix", &GeneralSharing::_sFileNamePrefix)
        .field("_sAlbum", &GeneralSharing::_sAlbum)
        .field("_sFileType", &GeneralSharing::_sFileType)
        .field("_fCaptureTimeout", &GeneralSharing::_fCaptureTimeout)
        .method("TakeScreenshot", &GeneralSharing::TakeScreenshot);
    // The chain lists two fields and no method, so this entry offers nothing that an event could
    // call by name.
    registry.add<UIScreenshot>("UIScreenshot")
        .field("btnScreenshot", &UIScreenshot::btnScreenshot)
        .field("_shareScript", &UIScreenshot::_shareScript);

    // Developer tools, bound to the configuration iterator's SKU event.
    registry.add<TakeArticleScreenshot>("TakeArticleScreenshot")
        .field("_fResolutionMultiplier", &TakeArticleScreenshot::_fResolutionMultiplier)
        .field("_colorBackground", &TakeArticleScreenshot::_colorBackground)
        .field("_sFolder", &TakeArticleScreenshot::_sFolder)
        .field("_iSamples", &TakeArticleScreenshot::_iSamples)
        .method("OnSKU", &TakeArticleScreenshot::OnSKU);
    // OnSKU is also registered for TakeArticleScreenshot. The strings can be equal because each
    // stands in the chain of its own type, with a pointer to that type's method.
    registry.add<SkuScreenshotExporter>("SkuScreenshotExporter")
        .field("Path", &SkuScreenshotExporter::Path)
        .method("OnSKU", &SkuScreenshotExporter::OnSKU);
}

} // namespace Brenvik::Zelvar
