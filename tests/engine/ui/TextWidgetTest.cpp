// The text widget with the shipped font: measurement for layout, trimming to its rectangle, and
// its glyphs in the draw list staying inside the rectangle.

#include "../text/FontTestSupport.h"
#include "UiTestRig.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;
using zelvar_ui_test::UiRig;

namespace {

std::shared_ptr<Font> shippedFont() {
    static std::shared_ptr<Font> font = [] {
        std::string why;
        auto loaded = Font::load(fonttest::shippedFace(Font::kShippedRegular),
                                 fonttest::shippedFace(Font::kShippedBold), &why);
        EXPECT_TRUE(loaded) << why;
        return loaded;
    }();
    return font;
}

TEST(TextWidgetTest, AnOverlongTextIsTrimmedInsideItsField) {
    auto font = shippedFont();
    ASSERT_TRUE(font);
    UiRig rig;
    SceneObject& field = rig.element("Field", {100, 100}, {160, 30});
    auto& text = field.addComponent<Text>();
    text.font = font;
    text.fontSize = 20;
    text.wrap = false;
    text.setText("Größe 120 cm · Eiche geölt · 499 € inklusive Lieferung");
    DrawList list;
    list.build(rig.canvas);
    EXPECT_TRUE(text.wasTrimmed());
    ASSERT_GT(list.quadCount(), 5u);
    for (const DrawVertex& v : list.vertices()) {
        EXPECT_GE(v.x, 100.0f - 0.01f);
        EXPECT_LE(v.x, 260.0f + 0.01f);
        EXPECT_GE(v.y, 100.0f - 0.01f);
        EXPECT_LE(v.y, 130.0f + 0.01f);
    }
    EXPECT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].atlas, &font->atlas());

    text.setText("499 €");
    list.clear();
    list.build(rig.canvas);
    EXPECT_FALSE(text.wasTrimmed());
}

TEST(TextWidgetTest, LayoutUsesTheMeasuredSizeAndFollowsTextChanges) {
    auto font = shippedFont();
    ASSERT_TRUE(font);
    UiRig rig;
    SceneObject& label = rig.element("Label", {0, 0}, {0, 0});
    auto& text = label.addComponent<Text>();
    text.font = font;
    text.fontSize = 18;
    text.setText("Größe");
    auto& fitter = label.addComponent<ContentSizeFitter>();
    fitter.horizontalFit = FitMode::PreferredSize;
    fitter.verticalFit = FitMode::PreferredSize;
    rig.canvas.rebuildLayout();
    const TextSize expected = font->measure("Größe", text.style());
    auto& rect = *label.getComponent<RectTransform>();
    EXPECT_FLOAT_EQ(rect.width(), expected.width);
    EXPECT_FLOAT_EQ(rect.height(), expected.height);
    const float narrow = rect.width();
    text.setText("Größe und Gewicht");
    rig.canvas.rebuildLayout();
    EXPECT_GT(rect.width(), narrow * 2);
}

} // namespace
