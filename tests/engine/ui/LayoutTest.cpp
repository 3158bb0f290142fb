// Rectangles from anchors, the canvas scaler's factor, and the layout groups' arrangements.

#include "engine/ui/Layout.h"

#include "UiTestRig.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;
using zelvar_ui_test::UiRig;

namespace {

// Compares within 0.01 units, which leaves room for float rounding and for expected values written
// as 221.667.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}

// One set of RectTransform inputs and the rectangle they must give, in canvas units with y
// pointing up.
struct AnchorCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect expected; // in a 400 x 200 parent at (100, 50)
};

TEST(RectTransformTest, AnchorsPivotAndSizeDeltaPlaceTheRectangleInItsParent) {
    // The size is the anchor span times the parent's size, plus sizeDelta; the pivot then sits at
    // its point within the anchors, plus the position. For the stretched case the size is 400 - 20
    // = 380 by 200 - 10 = 190, centred on (300, 150), so the corner is (110, 55). For the top
    // right corner the pivot is at (490, 240), and taking off 50 x 20 gives (440, 220).
    const AnchorCase cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 40},
         {250, 130, 100, 40}},
        {"stretched with insets",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -10},
         {110, 55, 380, 190}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {100, 55, 400, 30}},
        {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 20}, {440, 220, 50, 20}},
        {"pivot moves the box", {0, 0}, {0, 0}, {1, 0}, {60, 0}, {60, 20}, {100, 50, 60, 20}},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.name);
        UiRig rig;
        SceneObject& parent = rig.element("Parent", {100, 50}, {400, 200});
        SceneObject& child = rig.element("Child", {0, 0}, {0, 0}, &parent);
        auto& rect = *child.getComponent<RectTransform>();
        // All five inputs are overwritten, so nothing of the child's first placement affects the
        // result.
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.anchoredPosition = c.position;
        rect.sizeDelta = c.sizeDelta;
        expectRect(rect.canvasRect(), c.expected.x, c.expected.y, c.expected.width,
                   c.expected.height);
    }
}

TEST(RectTransformTest, ScreenRectFollowsScaleFactorAndLocalScale) {
    UiRig rig;
    auto& scaler = rig.canvasObject.addComponent<CanvasScaler>();
    scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {640, 360};
    // The screen is twice the reference on both axes, so the factor is 2 and the canvas measures
    // 640 x 360 units. It is asserted because the screen rectangles below are built on it.
    rig.canvas.update({1280, 720});
    ASSERT_FLOAT_EQ(rig.canvas.scaleFactor(), 2.0f);
    expectRect(rig.canvasObject.getComponent<RectTransform>()->canvasRect(), 0, 0, 640, 360);

    SceneObject& panel = rig.element("Panel", {10, 20}, {100, 50});
    expectRect(panel.getComponent<RectTransform>()->screenRect(), 20, 40, 200, 100);
    panel.transform().setLocalScale({0.5f, 0.5f, 1});
    // Scaled about the pivot (its bottom left corner here).
    expectRect(panel.getComponent<RectTransform>()->screenRect(), 20, 40, 100, 50);
    // The canvas factor of 2 times the local scale of 0.5 gives 1.
    EXPECT_FLOAT_EQ(panel.getComponent<RectTransform>()->worldScale().x, 1.0f);
    EXPECT_TRUE(panel.getComponent<RectTransform>()->containsScreenPoint({21, 41}));
    // The halved panel ends at x 120. Before it was scaled down it reached 220 and would have
    // contained this point.
    EXPECT_FALSE(panel.getComponent<RectTransform>()->containsScreenPoint({121, 41}));
}

// Inputs of scaleFor and the factor expected; the reference resolution is 1920 x 1080 in each
// case.
struct ScalerCase {
    const char* name;
    ScaleMode mode;
    ScreenMatchMode match;
    float matchValue;
    glm::vec2 screen;
    float dpi;
    float expected;
};

TEST(CanvasScalerTest, ScaleFactorForPhoneAndDesktopScreens) {
    // Width and height each give a ratio to the reference. Halfway, 3840 / 1920 = 2 and 540 / 1080
    // = 0.5 are blended on a logarithmic scale and cancel to 1, where a plain average would give
    // 1.25. Expand takes the smaller of 1080 / 1920 = 0.5625 and 2340 / 1080 = 2.1667, Shrink the
    // larger. Physical size is the density over 96, so 480 gives 5, and a density of 0 counts as
    // 96.
    const ScalerCase cases[] = {
        {"constant pixel size",
         ScaleMode::ConstantPixelSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0,
         {1280, 720},
         96,
         1.5f},
        {"match width",
         ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0,
         {960, 2000},
         96,
         0.5f},
        {"match height",
         ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         1,
         {960, 2160},
         96,
         2.0f},
        {"halfway cancels opposite stretches",
         ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0.5f,
         {3840, 540},
         96,
         1.0f},
        {"expand keeps it all visible",
         ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::Expand,
         0,
         {1080, 2340},
         96,
         0.5625f},
        {"shrink fills the screen",
         ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::Shrink,
         0,
         {1080, 2340},
         96,
         2.1667f},
        {"physical size on a phone",
         ScaleMode::ConstantPhysicalSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0,
         {1080, 2340},
         480,
         5.0f},
        {"physical size without a density",
         ScaleMode::ConstantPhysicalSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0,
         {1280, 720},
         0,
         1.0f},
    };
    for (const ScalerCase& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasScaler scaler;
        scaler.uiScaleMode = c.mode;
        // Set for each case but meant for the constant pixel size alone. In the other modes a
        // result scaled by 1.5 would show that it had leaked in.
        scaler.scaleFactor = 1.5f;
        scaler.referenceResolution = {1920, 1080};
        scaler.screenMatchMode = c.match;
        scaler.matchWidthOrHeight = c.matchValue;
        EXPECT_NEAR(scaler.scaleFor(c.screen, c.dpi), c.expected, 0.001f);
    }
}

// A column of three rows in a 300 x 400 panel; rows ask for 50, 80 and 30 (min 20 each).
struct ColumnCase {
    // A flexibleMiddle of -1 means that the middle row asks for no share of the spare room.
    const char* name;
    bool controlHeight, expandHeight;
    Alignment alignment;
    float flexibleMiddle;
    float panelHeight;
    Rect expected[3]; // in canvas units, the panel at (0, 0)
};

TEST(LayoutGroupTest, VerticalGroupSizesAndPlacesItsRows) {
    // From the top, the first row starts at 400 - 10 - 50 = 340 and the next at 340 - 5 - 80 =
    // 255. In the 120 high panel 90 units are left for rows that want 160 and need 60, so each
    // gets its minimum plus 30 / 100 of the difference: 29, 38 and 23. In the last case the spare
    // 250 units widen each slot by 83.333, while the rows stay 40 high at the top of their slots.
    const ColumnCase cases[] = {
        {"preferred heights from the top",
         true,
         false,
         Alignment::UpperLeft,
         -1,
         400,
         {{10, 340, 280, 50}, {10, 255, 280, 80}, {10, 220, 280, 30}}},
        {"leftover room at the bottom centre",
         true,
         false,
         Alignment::LowerCenter,
         -1,
         400,
         {{10, 130, 280, 50}, {10, 45, 280, 80}, {10, 10, 280, 30}}},
        {"flexible row takes the rest",
         true,
         false,
         Alignment::UpperLeft,
         1,
         400,
         {{10, 340, 280, 50}, {10, 45, 280, 290}, {10, 10, 280, 30}}},
        {"too little room shrinks towards the minimum",
         true,
         false,
         Alignment::UpperLeft,
         -1,
         120,
         {{10, 81, 280, 29}, {10, 38, 280, 38}, {10, 10, 280, 23}}},
        {"uncontrolled rows keep their size in wider slots",
         false,
         true,
         Alignment::UpperLeft,
         -1,
         400,
         {{10, 350, 280, 40}, {10, 221.667f, 280, 40}, {10, 93.333f, 280, 40}}},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        UiRig rig;
        SceneObject& panel = rig.element("Panel", {0, 0}, {300, c.panelHeight});
        auto& group = panel.addComponent<VerticalLayoutGroup>();
        group.padding = {10, 10, 10, 10};
        group.spacing = 5;
        group.childControlWidth = true;
        group.childControlHeight = c.controlHeight;
        group.childForceExpandHeight = c.expandHeight;
        group.childAlignment = c.alignment;
        const float preferred[3] = {50, 80, 30};
        RectTransform* rows[3];
        for (int i = 0; i < 3; ++i) {
            // The 40 unit height matters only where the group does not control heights; otherwise
            // the layout replaces it.
            SceneObject& row = rig.element("Row" + std::to_string(i), {0, 0}, {40, 40}, &panel);
            auto& element = row.addComponent<LayoutElement>();
            element.minHeight = 20;
            element.preferredHeight = preferred[i];
            if (i == 1) {
                element.flexibleHeight = c.flexibleMiddle;
            }
            rows[i] = row.getComponent<RectTransform>();
        }
        // An inactive row and one that ignores layout take no room.
        rig.element("Hidden", {0, 0}, {10, 10}, &panel).setActive(false);
        rig.element("Free", {5, 5}, {10, 10}, &panel).addComponent<LayoutElement>().ignoreLayout =
            true;
        forceRebuildLayout(*panel.getComponent<RectTransform>());
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const Rect& e = c.expected[i];
            expectRect(rows[i]->canvasRect(), e.x, e.y, e.width, e.height);
        }
        // Padding 20 and two gaps of 5, plus 160 for the preferred heights or 120 for three rows
        // of 40. The hidden and the free element add nothing, and the panel's actual height plays
        // no part.
        EXPECT_FLOAT_EQ(preferredHeight(*panel.getComponent<RectTransform>()),
                        c.controlHeight ? 20 + 160 + 10 : 20 + 120 + 10);
    }
}

TEST(LayoutGroupTest, HorizontalGroupReversedAndSizedToFitByAFitter) {
    UiRig rig;
    // The bar starts only 10 wide, so the expected 112 can come only from the fitter. The height
    // has no fit mode and stays 50.
    SceneObject& bar = rig.element("Bar", {0, 0}, {10, 50});
    auto& group = bar.addComponent<HorizontalLayoutGroup>();
    group.padding = {4, 6, 0, 0};
    group.spacing = 2;
    group.childControlWidth = true;
    group.childForceExpandWidth = false;
    group.reverseArrangement = true;
    auto& fitter = bar.addComponent<ContentSizeFitter>();
    fitter.horizontalFit = FitMode::PreferredSize;
    SceneObject& a = rig.element("A", {0, 0}, {0, 50}, &bar);
    a.addComponent<LayoutElement>().preferredWidth = 30;
    SceneObject& b = rig.element("B", {0, 0}, {0, 50}, &bar);
    b.addComponent<LayoutElement>().preferredWidth = 70;
    rig.canvas.rebuildLayout();
    expectRect(bar.getComponent<RectTransform>()->canvasRect(), 0, 0, 4 + 30 + 2 + 70 + 6, 50);
    // Reversed, the last child comes first: B starts after the left padding at 4, and A follows at
    // 4 + 70 + 2 = 76.
    expectRect(b.getComponent<RectTransform>()->canvasRect(), 4, 0, 70, 50);
    expectRect(a.getComponent<RectTransform>()->canvasRect(), 76, 0, 30, 50);
}

TEST(LayoutGroupTest, TextAsksForItsMeasuredSize) {
    UiRig rig;
    SceneObject& column = rig.element("Column", {0, 0}, {200, 300});
    auto& group = column.addComponent<VerticalLayoutGroup>();
    group.childControlHeight = true;
    group.childControlWidth = true;
    group.childForceExpandHeight = false;
    // The label starts with no size, so its height below comes from what the text asks for: 20 x
    // 1.2 = 24 for one line and 48 for two.
    SceneObject& label = rig.element("Label", {0, 0}, {0, 0}, &column);
    auto& text = label.addComponent<Text>();
    text.fontSize = 20;
    text.setText("Hello");
    rig.canvas.rebuildLayout();
    // Without a font: 1.2 em per line.
    EXPECT_NEAR(label.getComponent<RectTransform>()->height(), 24.0f, 0.01f);
    text.setText("one\ntwo");
    rig.canvas.rebuildLayout();
    EXPECT_NEAR(label.getComponent<RectTransform>()->height(), 48.0f, 0.01f);
}

// The shape is columns, then rows, whichever axis is filled first.
struct GridCase {
    const char* name;
    GridConstraint constraint;
    int count;
    GridAxis axis;
    glm::ivec2 shape;
    Rect fifth; // the fifth cell, canvas units
};

TEST(LayoutGroupTest, GridFillsRowsOrColumnsOfCells) {
    // A 330 x 300 panel, cells 100 x 50 with 10 spacing and 5 padding: three fit in a row.
    const GridCase cases[] = {
        {"flexible rows",
         GridConstraint::Flexible,
         0,
         GridAxis::Horizontal,
         {3, 3},
         {115, 185, 100, 50}},
        {"two fixed columns",
         GridConstraint::FixedColumnCount,
         2,
         GridAxis::Horizontal,
         {2, 4},
         {5, 125, 100, 50}},
        {"column by column",
         GridConstraint::FixedRowCount,
         2,
         GridAxis::Vertical,
         {4, 2},
         {225, 245, 100, 50}},
    };
    // Three columns need 3 x 100 + 2 x 10 = 320, exactly the 330 less the padding. The fifth cell
    // is then second in the second row: x 5 + 110 = 115, y 300 - 5 - 50 - 60 = 185. With two
    // columns it opens the third row at y 125, and filled column by column it opens the third
    // column at x 225.
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        UiRig rig;
        SceneObject& panel = rig.element("Grid", {0, 0}, {330, 300});
        auto& grid = panel.addComponent<GridLayoutGroup>();
        grid.padding = {5, 5, 5, 5};
        grid.cellSize = {100, 50};
        grid.spacing = {10, 10};
        grid.constraint = c.constraint;
        grid.constraintCount = c.count;
        grid.startAxis = c.axis;
        RectTransform* cells[7];
        // Seven cells fill none of the three shapes completely, so the count of rows or columns
        // has to be rounded up: 7 in two columns takes 4 rows.
        for (int i = 0; i < 7; ++i) {
            cells[i] = rig.element("Cell" + std::to_string(i), {0, 0}, {1, 1}, &panel)
                           .getComponent<RectTransform>();
        }
        forceRebuildLayout(*panel.getComponent<RectTransform>());
        EXPECT_EQ(grid.gridShape(7), c.shape);
        expectRect(cells[4]->canvasRect(), c.fifth.x, c.fifth.y, c.fifth.width, c.fifth.height);
    }
}

} // namespace
