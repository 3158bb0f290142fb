#pragma once
// Hands the selected article's configuration to the embedding web page's sharing functions: a
// shop's mood board, mail, or a social platform, as the scene's items say.
//
//     sharing._items = {{EExternalSharingPlatform::Moodboard, "shareMoodboard",
//                        {{EExternalSharingArgument::SKUOptions, ""},
//                         {EExternalSharingArgument::Custom, "living-room"}}}};
//     sharing.ShareMoodboard(); // calls the page's shareMoodboard(<SKU options>, "living-room")
//
// Each item names a page function and its arguments in order, each taken from the instance's
// sorted extended SKU: Custom its own text, SKU the full SKU, SKUConfiguration and SKUOptions its
// parts, ConfigurationID the configuration's ID, SharingURL its share address. The page function
// is called by name with the values as text (engine/platform/HostPage.h): no answer is awaited.
// Without an instance, without an item for the platform, or without a page, nothing happens
// beyond a log line.

#include "BUtilities/Types/Pair.h"
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/scene/BoundEvent.h"
#include "engine/scene/FieldTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Brenvik::AR {
class GetSceneObject;
}
namespace Brenvik::Zelvar {
class ArticleInstance;
}

namespace Brenvik::Sharing {

enum class EExternalSharingPlatform : std::int32_t {
    Cart = 0,
    Moodboard = 1,
    Mail = 2,
    Facebook = 3,
    Twitter = 4,
    Instagram = 5,
    Pinterest = 6,
};
ENGINE_REFLECT_ENUM(EExternalSharingPlatform, Cart, Moodboard, Mail, Facebook, Twitter, Instagram,
                    Pinterest)

enum class EExternalSharingArgument : std::int32_t {
    Custom = 0,
    SKU = 1,
    SKUConfiguration = 2,
    SKUOptions = 3,
    ConfigurationID = 4,
    SharingURL = 5,
};
ENGINE_REFLECT_ENUM(EExternalSharingArgument, Custom, SKU, SKUConfiguration, SKUOptions,
                    ConfigurationID, SharingURL)

class ExternalSharing : public engine::Component {
public:
    class ExternalSharingArgumentPair
        : public BUtilities::Types::DotNetExtended::Pair<EExternalSharingArgument, std::string> {
    public:
        using Pair::Pair;
        static const engine::FieldTable<ExternalSharingArgumentPair>& fieldTable();
    };

    struct ExternalSharingItem {
        EExternalSharingPlatform _platform = EExternalSharingPlatform::Cart;
        std::string _sFunctionName;
        std::vector<ExternalSharingArgumentPair> _arguments;
        engine::BoundEvent<> _onDone;

        static const engine::FieldTable<ExternalSharingItem>& fieldTable();
    };

    const char* typeName() const override { return "ExternalSharing"; }

    // For the selected article, or the given one.
    void ShareExternalJavascript(EExternalSharingPlatform platform);
    void ShareExternalJavascript(Zelvar::ArticleInstance* articleInstance,
                                 EExternalSharingPlatform platform);
    void ShareMoodboard() { ShareExternalJavascript(EExternalSharingPlatform::Moodboard); }
    void ShareFacebook() { ShareExternalJavascript(EExternalSharingPlatform::Facebook); }
    void SharePinterest() { ShareExternalJavascript(EExternalSharingPlatform::Pinterest); }
    void ShareTwitter() { ShareExternalJavascript(EExternalSharingPlatform::Twitter); }
    void ShareMail() { ShareExternalJavascript(EExternalSharingPlatform::Mail); }

    // The first item configured for the platform; false when there is none.
    bool GetExternalSharingItem(EExternalSharingPlatform platform, ExternalSharingItem*& item);

    // The argument values for an instance, in order.
    static std::vector<std::string> ArgumentValues(const Zelvar::ArticleInstance& articleInstance,
                                                   const ExternalSharingItem& item);

    // Set in the scene.
    engine::Ref<AR::GetSceneObject> _getSceneObject;
    std::vector<ExternalSharingItem> _items;
};

} // namespace Brenvik::Sharing
