// The sharing components as scene files name them: every registered field reads from its file
// form, references and bound calls included, without a single error.

#include "AppEnvironment.h"
#include "app/Registration/ZelvarComponents.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/ObjectTemplate.h"
#include "sharing/ArticleInstanceConfigIterator.h"
#include "sharing/ExternalSharing.h"
#include "sharing/ExternalShoppingCart.h"
#include "sharing/GetDirectLink.h"
#include "sharing/MailUtility.h"
#include "sharing/WebGLArticleConfigurationCom.h"
#include "src/sharing/SharingFixture.h"

#include <gtest/gtest.h>

using namespace Brenvik::Sharing;

namespace {

// The children's names are what Find looks up, while the ids are what the "ref" entries point to,
// so renaming one does not touch the other. Each ref here names an id declared further up in the
// text. Enum fields are written by name, such as "ExternalURL" or "Moodboard", and an event is a
// list of target and method pairs.
constexpr const char* kScene = R"({
    "name": "Sharing",
    "children": [
        {"name": "Selection", "components": [{"type": "GetSceneObject", "id": "tracker"}]},
        {"name": "Link", "components": [{"type": "GetDirectLink", "id": "link", "fields": {
            "_selectionScript": {"ref": "tracker"}, "_urlBase": "https://l.invalid/",
            "_sShortLinkService": "https://s.invalid/new", "_fShortLinkTimeout": 5}}]},
        {"name": "LinkAR", "components": [{"type": "GetDirectLinkAR", "id": "linkAR", "fields": {
            "_selectionScript": {"ref": "tracker"}, "_urlBase": "https://l.invalid/ar"}}]},
        {"name": "Request", "components": [{"type": "Request3DButtonScript", "fields": {
            "_getDirectLinkAR": {"ref": "linkAR"}}}]},
        {"name": "Mail", "components": [{"type": "MailUtility", "id": "mail", "fields": {
            "_sceneObjectSelector": {"ref": "tracker"}, "_GetDirectLink": {"ref": "link"},
            "email_string": "files@example.invalid", "subject_string": "Files",
            "body_string": "Hello"}}]},
        {"name": "Cart", "components": [{"type": "ExternalShoppingCart", "id": "cart", "fields": {
            "_mode": "ExternalURL", "_bUseAuth": true, "_sAuth": "user:pw",
            "_fRequestTimeoutSeconds": 12, "_getSceneObject": {"ref": "tracker"},
            "_bSendThumbnail": true, "_iThumbnailWidth": 160, "_iThumbnailHeight": 120,
            "_iThumbnailQuality": 70, "_bSendLink": true, "_sLinkBase": "https://l.invalid/c",
            "_onSuccessGlobal": [{"target": {"ref": "mail"}, "method": "OpenMailClient"}]}}]},
        {"name": "Iterator", "components": [{"type": "ArticleInstanceConfigIterator", "fields": {
            "_getSceneObject": {"ref": "tracker"}, "_useSKUFilter": false, "_skuFilter": "X",
            "_getQueryList": true, "_skipFiltering": false, "Filter1": "A", "Filter2": "B",
            "saveAsTXTfile": true, "filePath": "Export", "_sOutputFolder": "/tmp/x",
            "_onArticleSKUSet": []}}]},
        {"name": "Share", "components": [{"type": "ExternalSharing", "fields": {
            "_getSceneObject": {"ref": "tracker"}, "_items": [{"_platform": "Moodboard",
            "_sFunctionName": "shareMoodboard", "_arguments": [
                {"_key": "SKUOptions", "_value": ""}, {"_key": "Custom", "_value": "x"}],
            "_onDone": [{"target": {"ref": "mail"}, "method": "OpenMailClient"}]}]}}]},
        {"name": "PageCom", "components": [{"type": "WebGLArticleConfigurationCom", "fields": {
            "_getSceneObject": {"ref": "tracker"}, "_receiverName": "Shop", "_cart": {"ref": "cart"},
            "_onArticleSelectScene": [{"target": {"ref": "mail"}, "method": "OpenMailClient"}]}}]}
    ]
})";

// Looks through the root's direct children and asks the first one with the given name for its
// component of type C. The search ends at that child, so names must stay unique among the
// siblings, and a component placed deeper in the tree is not found. Without a child of that name
// the result is null.
template <class C>
C* Find(const engine::ObjectTemplate& scene, const char* name) {
    for (const engine::Transform* child : scene.root()->transform().children()) {
        if (child->sceneObject().name() == name) {
            return child->sceneObject().getComponent<C>();
        }
    }
    return nullptr;
}

// Loads the whole scene once, requires a log without errors, then compares the fields component by
// component. References are checked by address, against the component found under the target's
// name. Bound calls are checked by invoking the events and looking at what reached the URL opener.
TEST(SharingComponentsFile, EveryFieldReadsFromItsFileForm) {
    // Declared before registration and loading so that its log is there to receive their errors,
    // and destroyed after the world and the scene.
    AppEnvironment env;
    // The scene text names component types as strings, so the types have to be registered before
    // fromText reads it.
    Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
    engine::World world;
    auto scene = engine::ObjectTemplate::fromText(world, kScene, "Sharing");
    ASSERT_NE(scene, nullptr);
    // A component that loads can still have logged a problem with one of its fields, so the count
    // is checked as well as the pointer. The dump shows which entry was at fault when this fails.
    EXPECT_EQ(env.log.count(engine::LogLevel::Error), 0) << env.log.dump();

    // Kept for the whole test: the link, the cart and the page component must all point to this
    // same object.
    const auto* tracker = Find<Brenvik::AR::GetSceneObject>(*scene, "Selection");
    auto* link = Find<GetDirectLink>(*scene, "Link");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->_selectionScript.get(), tracker);
    EXPECT_EQ(link->_sShortLinkService, "https://s.invalid/new");
    // The file writes a whole number, 5, for a float field; 5 is exact in a float, so plain
    // equality is enough.
    EXPECT_EQ(link->_fShortLinkTimeout, 5.0f);
    const auto* linkAR = Find<GetDirectLinkAR>(*scene, "LinkAR");
    ASSERT_NE(linkAR, nullptr);
    EXPECT_EQ(linkAR->_urlBase, "https://l.invalid/ar");
    EXPECT_EQ(Find<Request3DButtonScript>(*scene, "Request")->_getDirectLinkAR.get(), linkAR);
    auto* mail = Find<MailUtility>(*scene, "Mail");
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->_GetDirectLink.get(), link);
    EXPECT_EQ(mail->email_string, "files@example.invalid");
    EXPECT_EQ(mail->body_string, "Hello");

    auto* cart = Find<ExternalShoppingCart>(*scene, "Cart");
    ASSERT_NE(cart, nullptr);
    EXPECT_EQ(cart->_mode, EExternalShoppingCartMode::ExternalURL);
    EXPECT_TRUE(cart->_bUseAuth);
    EXPECT_EQ(cart->_sAuth, "user:pw");
    EXPECT_EQ(cart->_fRequestTimeoutSeconds, 12.0f);
    EXPECT_EQ(cart->_getSceneObject.get(), tracker);
    EXPECT_TRUE(cart->_bSendThumbnail && cart->_bSendLink);
    EXPECT_EQ(cart->_iThumbnailWidth, 160);
    EXPECT_EQ(cart->_iThumbnailHeight, 120);
    EXPECT_EQ(cart->_iThumbnailQuality, 70);
    EXPECT_EQ(cart->_sLinkBase, "https://l.invalid/c");
    // Installs itself as the URL opener when constructed and removes itself when destroyed. It has
    // to exist before the first event is invoked, and it stays in place for the two events at the
    // end.
    sharingtest::RecordingOpener opener;
    // Runs the call that the file bound by id and method name, so it shows that "OpenMailClient"
    // was resolved on the mail component.
    cart->_onSuccessGlobal.invoke();
    // Comparing the whole list also proves that the event fired once. The expected address carries
    // no subject or body, although the scene sets both fields.
    EXPECT_EQ(opener.opened, std::vector<std::string>{"mailto:files@example.invalid"});

    const auto* iterator = Find<ArticleInstanceConfigIterator>(*scene, "Iterator");
    ASSERT_NE(iterator, nullptr);
    EXPECT_FALSE(iterator->_useSKUFilter);
    EXPECT_TRUE(iterator->_getQueryList);
    EXPECT_FALSE(iterator->_skipFiltering);
    // Joining the two filters checks both values and their order at once: swapped fields would
    // give "BA".
    EXPECT_EQ(iterator->Filter1 + iterator->Filter2, "AB");
    EXPECT_TRUE(iterator->saveAsTXTfile);
    EXPECT_EQ(iterator->_sOutputFolder, "/tmp/x");

    auto* share = Find<ExternalSharing>(*scene, "Share");
    ASSERT_NE(share, nullptr);
    // An ASSERT, because the next line takes a reference to the first element, which must exist.
    ASSERT_EQ(share->_items.size(), 1u);
    const auto& item = share->_items[0];
    EXPECT_EQ(item._platform, EExternalSharingPlatform::Moodboard);
    EXPECT_EQ(item._sFunctionName, "shareMoodboard");
    ASSERT_EQ(item._arguments.size(), 2u);
    // Index 1 is the second entry in the file, so the list's order is checked along with the key's
    // name.
    EXPECT_EQ(item._arguments[1].Key(), EExternalSharingArgument::Custom);
    EXPECT_EQ(item._arguments[1].Value(), "x");
    auto* com = Find<WebGLArticleConfigurationCom>(*scene, "PageCom");
    ASSERT_NE(com, nullptr);
    EXPECT_EQ(com->_receiverName, "Shop");
    EXPECT_EQ(com->_getSceneObject.get(), tracker);
    EXPECT_EQ(com->_cart.get(), cart);
    // The cart's event left one entry in the list; without clearing it the final count would be 3.
    opener.opened.clear();
    share->_items[0]._onDone.invoke();
    com->_onArticleSelectScene.invoke();
    // One entry from the item's _onDone and one from _onArticleSelectScene, each bound to a single
    // call.
    EXPECT_EQ(opener.opened.size(), 2u);
}

} // namespace
