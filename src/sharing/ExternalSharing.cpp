#include "sharing/ExternalSharing.h"

#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleSKUReference.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Log.h"
#include "engine/platform/HostPage.h"

namespace Brenvik::Sharing {

const engine::FieldTable<ExternalSharing::ExternalSharingArgumentPair>&
ExternalSharing::ExternalSharingArgumentPair::fieldTable() {
    static const engine::FieldTable<ExternalSharingArgumentPair> table = [] {
        engine::FieldTable<ExternalSharingArgumentPair> t("ExternalSharingArgumentPair");
        t.field("_key", &ExternalSharingArgumentPair::_key)
            .field("_value", &ExternalSharingArgumentPair::_value);
        return t;
    }();
    return table;
}

const engine::FieldTable<ExternalSharing::ExternalSharingItem>&
ExternalSharing::ExternalSharingItem::fieldTable() {
    static const engine::FieldTable<ExternalSharingItem> table = [] {
        engine::FieldTable<ExternalSharingItem> t("ExternalSharingItem");
        t.field("_platform", &ExternalSharingItem::_platform)
            .field("_sFunctionName", &ExternalSharingItem::_sFunctionName)
            .field("_arguments", &ExternalSharingItem::_arguments)
            .field("_onDone", &ExternalSharingItem::_onDone);
        return t;
    }();
    return table;
}

bool ExternalSharing::GetExternalSharingItem(EExternalSharingPlatform platform,
                                             ExternalSharingItem*& item) {
    for (ExternalSharingItem& candidate : _items) {
        if (candidate._platform == platform) {
            item = &candidate;
            return true;
        }
    }
    item = nullptr;
    return false;
}

std::vector<std::string> ExternalSharing::ArgumentValues(const Zelvar::ArticleInstance& instance,
                                                         const ExternalSharingItem& item) {
    const Zelvar::ArticleSKUReference reference = instance.ArticleSKUExtendedSorted();
    const auto& configuration = reference.ArticleConfiguration();
    std::vector<std::string> values;
    values.reserve(item._arguments.size());
    for (const ExternalSharingArgumentPair& argument : item._arguments) {
        switch (argument.Key()) {
        case EExternalSharingArgument::Custom:
            values.push_back(argument.Value());
            break;
        case EExternalSharingArgument::SKU:
            values.push_back(reference.SKU());
            break;
        case EExternalSharingArgument::SKUConfiguration:
            values.push_back(reference.SKUConfiguration().value_or(""));
            break;
        case EExternalSharingArgument::SKUOptions:
            values.push_back(reference.SKUOptions());
            break;
        case EExternalSharingArgument::ConfigurationID:
            values.push_back(configuration ? std::to_string(configuration->ID()) : "0");
            break;
        case EExternalSharingArgument::SharingURL:
            values.push_back(configuration ? configuration->ShareURL().value_or("") : "");
            break;
        }
    }
    return values;
}

void ExternalSharing::ShareExternalJavascript(EExternalSharingPlatform platform) {
    const AR::GetSceneObject* selection = _getSceneObject.get();
    ShareExternalJavascript(selection ? selection->ArticleInstanceSelected() : nullptr, platform);
}

void ExternalSharing::ShareExternalJavascript(Zelvar::ArticleInstance* articleInstance,
                                              EExternalSharingPlatform platform) {
    ExternalSharingItem* item = nullptr;
    if (!articleInstance || !GetExternalSharingItem(platform, item)) {
        engine::log::info("[ExternalSharing.ShareExternalJavascript] nothing to share on " +
                              std::string(engine::enumName(platform)) +
                              (articleInstance ? ": no item for it" : ": no article selected"),
                          this);
        return;
    }
    const std::vector<std::string> values = ArgumentValues(*articleInstance, *item);
    std::string listed;
    for (const std::string& value : values) {
        engine::log::info("[ExternalSharing.ShareExternalJavascript] argument: " + value, this);
        listed += (listed.empty() ? "\"" : ", \"") + value + "\"";
    }
    engine::log::info("[ExternalSharing.ShareExternalJavascript] functionName: " +
                          item->_sFunctionName + " args: " + listed,
                      this);
    if (!engine::hostPage().call(item->_sFunctionName, values)) {
        engine::log::info("[ExternalSharing.ShareExternalJavascript] the page offers no " +
                              item->_sFunctionName,
                          this);
    }
    item->_onDone.invoke();
}

} // namespace Brenvik::Sharing
