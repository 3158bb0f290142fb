// Materials: properties with their fallbacks, and copies that are new materials.

#include "engine/render/Material.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(Material, PropertiesFallBackWhenUnset) {
    Material plain("Plain");
    EXPECT_FALSE(plain.hasColor("_Color"));
    EXPECT_EQ(plain.mainColor(), glm::vec4(1.0f));
    EXPECT_EQ(plain.getFloat("_Metallic"), 0.0f);
    EXPECT_EQ(plain.vector("_Wind"), glm::vec4(0.0f));
    EXPECT_EQ(plain.texture("_MainTex"), nullptr);
    EXPECT_EQ(plain.textureScale("_MainTex"), glm::vec2(1.0f));

    plain.setMainColor({0.5f, 0.25f, 0.0f, 1.0f});
    EXPECT_TRUE(plain.hasColor("_Color"));
    EXPECT_EQ(plain.color("_Color"), glm::vec4(0.5f, 0.25f, 0.0f, 1.0f));

    // Placing a texture and setting it later are independent of order.
    auto grain = std::make_shared<Texture>("Grain", std::vector<std::uint8_t>{1, 2});
    plain.setTextureScale("_MainTex", {2.0f, 3.0f});
    plain.setTexture("_MainTex", grain);
    EXPECT_EQ(plain.texture("_MainTex"), grain);
    EXPECT_EQ(plain.textureScale("_MainTex"), glm::vec2(2.0f, 3.0f));
    EXPECT_EQ(plain.textureOffset("_MainTex"), glm::vec2(0.0f));
}

TEST(Material, CopyIsANewMaterialWithTheSameProperties) {
    auto oak = std::make_shared<Material>("Oak");
    auto grain = std::make_shared<Texture>("Grain", std::vector<std::uint8_t>{1, 2});
    oak->setMainColor({0.8f, 0.6f, 0.4f, 1.0f});
    oak->setFloat("_Roughness", 0.7f);
    oak->setVector("_Wind", {1, 2, 3, 4});
    oak->setTexture("_MainTex", grain);
    oak->setTextureOffset("_MainTex", {0.5f, 0.0f});

    std::shared_ptr<Material> tinted = oak->copy();
    ASSERT_NE(tinted, oak);
    EXPECT_NE(tinted->instanceId(), oak->instanceId());
    EXPECT_EQ(tinted->name(), "Oak");
    EXPECT_EQ(tinted->mainColor(), oak->mainColor());
    EXPECT_EQ(tinted->getFloat("_Roughness"), 0.7f);
    EXPECT_EQ(tinted->vector("_Wind"), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(tinted->texture("_MainTex"), grain) << "textures are shared";
    EXPECT_EQ(tinted->textureOffset("_MainTex"), glm::vec2(0.5f, 0.0f));

    tinted->setMainColor({1, 0, 0, 1});
    tinted->setFloat("_Roughness", 0.1f);
    EXPECT_EQ(oak->mainColor(), glm::vec4(0.8f, 0.6f, 0.4f, 1.0f));
    EXPECT_EQ(oak->getFloat("_Roughness"), 0.7f);
}

} // namespace
