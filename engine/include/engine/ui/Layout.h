#pragma once
// Layout: groups that arrange their children in a row, a column or a grid, the sizes children
// ask for, and a fitter that sizes an element to its content.
//
//     auto& column = panel.addComponent<engine::ui::VerticalLayoutGroup>();
//     column.padding = {10, 10, 10, 10};   // left, right, top, bottom
//     column.spacing = 4;
//     column.childControlHeight = true;    // children get their preferred heights
//     row.addComponent<engine::ui::LayoutElement>().preferredHeight = 40;
//     engine::ui::forceRebuildLayout(panelRect); // now, instead of at the next canvas update
//
// Sizes a child asks for (min, preferred, flexible per axis): a LayoutElement's values where they
// are set (≥ 0), else what the child's own layout group needs for its children, else a text's
// measured size or an image's sprite size, else nothing (0). A group that
// controls a child's size along an axis gives it at least its minimum, its preferred size where
// there is room, and shares what room is left by flexible weight (force expand counts each child
// as weight 1); one that does not keeps the child's own size. Leftover room is placed by
// childAlignment. Children with ignoreLayout, inactive ones and those without a RectTransform
// are left alone.
//
// Arranged children are placed from their parent's top left corner (anchors at the top left);
// their pivots stay as they were.

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>
#include <vector>

namespace engine::ui {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    static const FieldTable<Padding>& fieldTable();
};

enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
ENGINE_REFLECT_ENUM(Alignment, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter,
                    MiddleRight, LowerLeft, LowerCenter, LowerRight)

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    const char* typeName() const override { return "LayoutElement"; }
};

// Min, preferred and flexible size along one axis.
struct AxisSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};
// What an element asks for along an axis (0 x, 1 y), as described above.
AxisSizes layoutSizes(const RectTransform& rect, int axis);
float minHeight(const RectTransform& rect);
float preferredHeight(const RectTransform& rect);
float preferredWidth(const RectTransform& rect);

class LayoutGroup : public Component {
public:
    Padding padding;
    Alignment childAlignment = Alignment::UpperLeft;

    // Arranges the children now (one level; Canvas::rebuildLayout walks the tree).
    virtual void arrange() = 0;
    // What the group needs for its children along an axis.
    virtual AxisSizes sizesFor(int axis) const = 0;

protected:
    // The children it arranges, gathered into a kept list (no allocation once it has grown).
    const std::vector<RectTransform*>& layoutChildren() const;
    glm::vec2 innerSize() const;

private:
    mutable std::vector<RectTransform*> m_children;
};

// A row (horizontal) or column (vertical).
class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    void arrange() override;
    AxisSizes sizesFor(int axis) const override;

protected:
    explicit LinearLayoutGroup(int axis) : m_axis(axis) {}

private:
    int m_axis;
    mutable std::vector<float> m_sizes;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
    const char* typeName() const override { return "HorizontalLayoutGroup"; }
};

class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(1) {}
    const char* typeName() const override { return "VerticalLayoutGroup"; }
};

enum class GridAxis { Horizontal, Vertical };
ENGINE_REFLECT_ENUM(GridAxis, Horizontal, Vertical)
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
ENGINE_REFLECT_ENUM(GridConstraint, Flexible, FixedColumnCount, FixedRowCount)

// Cells of one size, filled row by row (startAxis Horizontal) or column by column, as many per
// row as fit the width (Flexible) or a fixed count of columns or rows.
class GridLayoutGroup : public LayoutGroup {
public:
    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void arrange() override;
    AxisSizes sizesFor(int axis) const override;
    // Columns and rows for a number of children at the current size.
    glm::ivec2 gridShape(int children) const;

    const char* typeName() const override { return "GridLayoutGroup"; }
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };
ENGINE_REFLECT_ENUM(FitMode, Unconstrained, MinSize, PreferredSize)

// Sizes its element to what the element's content asks for (a scroll view's content, a label).
class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void fit();
    const char* typeName() const override { return "ContentSizeFitter"; }
};

// Lays out the tree below a rectangle at once: fitters and groups, parents before children.
void forceRebuildLayout(RectTransform& root);

} // namespace engine::ui
