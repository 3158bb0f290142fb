#include "app/Startup/FetchDebug.h"

#include "BUtilities/ApplicationHelper.h"
#include "app/Startup/ZelvarAppSettings.h"
#include "engine/core/Log.h"

namespace Brenvik::App {

using Brenvik::BUtilities::ApplicationHelper;
using Brenvik::BUtilities::ApplicationInfo;

void FetchDebug::FetchSettings() {
    engine::log::info(ZelvarAppSettings::AppSettings().ToString(), this);
    engine::log::info(ApplicationInfoDump(), this);
    engine::log::info(LoaderURIsDump(), this);
}

engine::Routine<> FetchDebug::FetchSettingsRoutine() {
    co_await engine::nextFrame();
}

std::string FetchDebug::ApplicationInfoDump() {
    const ApplicationInfo& info = ApplicationHelper::GetApplicationInfo();
    std::string text = "[ApplicationInfo]\n";
    text += "\tHash: " + info.Hash() + "\n";
    text += "\tVersionMajor: " + info.VersionMajor() + "\n";
    text += "\tVersionMinor: " + info.VersionMinor() + "\n";
    text += "\tVersionName: " + info.VersionName() + "\n";
    text += "\tVersionDescription: " + info.VersionDescription() + "\n";
    text += "\tCompany: " + info.Company() + "\n";
    text += "\tProductName: " + info.ProductName() + "\n";
    text += "\tBundleIdentifier: " + info.BundleIdentifier() + "\n";
    text += "\tBuildNumber: " + info.BuildNumber() + "\n";
    return text;
}

std::string FetchDebug::LoaderURIsDump() {
    // The configuration, custom-configuration and package loaders are not part of this build
    // yet; each reads as absent.
    std::string text = "[URIs]\n";
    text += "\tArticlePrefabAssetLoader: null\n";
    text += "\tArticlePrefabConfigurationLoader: null\n";
    text += "\tArticlePrefabConfigurationCustomLoader: null\n";
    return text;
}

} // namespace Brenvik::App
