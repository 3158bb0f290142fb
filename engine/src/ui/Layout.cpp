// Layout groups and fitters: the sizes children ask for, and placing them in rows, columns and
// grids.

#include "engine/ui/Layout.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Works out how much room elements ask for, and places children in rows, columns or grids.
// layoutSizes() gives minimum, preferred and flexible sizes for one axis, 0 for width and 1 for
// height; groups answer from their children, so the question runs down the hierarchy. rebuild()
// goes from the top down: a fitter sizes the object, its group arranges the children within that
// size, and each child then does the same. Children are collected afresh for each question, into a
// list the group reuses.
const FieldTable<Padding>& Padding::fieldTable() {
    static const FieldTable<Padding> table = [] {
        FieldTable<Padding> t("Padding");
        t.field("left", &Padding::left)
            .field("right", &Padding::right)
            .field("top", &Padding::top)
            .field("bottom", &Padding::bottom);
        return t;
    }();
    return table;
}

namespace {

LayoutGroup* groupOf(const SceneObject& object) {
    for (const auto& component : object.components()) {
        if (auto* group = dynamic_cast<LayoutGroup*>(component.get()); group && group->enabled()) {
            return group;
        }
    }
    return nullptr;
}

// Alignment as fractions of the leftover room: x from the left, y from the top.
glm::vec2 alignmentFactor(Alignment alignment) {
    // Relies on the enumerators running row by row through a 3 by 3 grid. Index 5 gives x = 2 *
    // 0.5 = 1 and y = 1 * 0.5 = 0.5, the right edge at middle height.
    const int index = static_cast<int>(alignment);
    return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

bool ignoresLayout(const SceneObject& object) {
    const auto* element = object.getComponent<LayoutElement>();
    return element && element->enabled() && element->ignoreLayout;
}

} // namespace

AxisSizes layoutSizes(const RectTransform& rect, int axis) {
    AxisSizes sizes;
    const SceneObject& object = rect.sceneObject();
    // The first source found wins: an enabled group, then text, then an image. An object with both
    // a group and an image is thus sized by its children, not by its sprite.
    if (const LayoutGroup* group = groupOf(object)) {
        sizes = group->sizesFor(axis);
    } else if (const auto* text = object.getComponent<Text>(); text && text->enabled()) {
        // The height of wrapped text is measured at the rect's present width, so the width has to
        // be set before the height is asked for.
        const TextSize measured =
            axis == 0 ? text->preferredSize(0) : text->preferredSize(text->wrap ? rect.width() : 0);
        sizes.preferred = axis == 0 ? measured.width : measured.height;
    } else if (const auto* image = object.getComponent<Image>(); image && image->enabled()) {
        if (const Sprite* sprite = image->activeSprite()) {
            const float pixels = static_cast<float>(axis == 0 ? sprite->width : sprite->height);
            // A 200 pixel sprite at 200 pixels per unit asks for 200 * 100 / 200 = 100. The lower
            // bound keeps a zero pixelsPerUnit from dividing by zero.
            sizes.preferred = pixels * 100.0f / std::max(sprite->pixelsPerUnit, 0.001f);
        }
    }
    if (const auto* element = object.getComponent<LayoutElement>(); element && element->enabled()) {
        const float min = axis == 0 ? element->minWidth : element->minHeight;
        const float preferred = axis == 0 ? element->preferredWidth : element->preferredHeight;
        const float flexible = axis == 0 ? element->flexibleWidth : element->flexibleHeight;
        // A negative value in the element means not set and leaves the size found above; zero is a
        // real override.
        if (min >= 0) {
            sizes.min = min;
        }
        if (preferred >= 0) {
            sizes.preferred = preferred;
        }
        if (flexible >= 0) {
            sizes.flexible = flexible;
        }
    }
    // Callers can rely on preferred never being below min.
    sizes.preferred = std::max(sizes.min, sizes.preferred);
    return sizes;
}

float minHeight(const RectTransform& rect) {
    return layoutSizes(rect, 1).min;
}
float preferredHeight(const RectTransform& rect) {
    return layoutSizes(rect, 1).preferred;
}
float preferredWidth(const RectTransform& rect) {
    return layoutSizes(rect, 0).preferred;
}

const std::vector<RectTransform*>& LayoutGroup::layoutChildren() const {
    // The returned list belongs to the group and is refilled by each call, so a reference to it
    // does not keep an earlier result.
    m_children.clear();
    for (const Transform* child : transform().children()) {
        const SceneObject& object = child->sceneObject();
        if (!object.activeInHierarchy() || object.isDestroying() || ignoresLayout(object)) {
            continue;
        }
        if (auto* rect = object.getComponent<RectTransform>()) {
            m_children.push_back(rect);
        }
    }
    return m_children;
}

glm::vec2 LayoutGroup::innerSize() const {
    const auto* rect = sceneObject().getComponent<RectTransform>();
    const glm::vec2 size = rect ? rect->rect().size() : glm::vec2(0.0f);
    // Can be negative when the padding is larger than the rect.
    return {size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
}

// ---- rows and columns

namespace {
struct ChildAxis {
    float min, preferred, flexible;
};

ChildAxis childAxis(const RectTransform& child, int axis, bool control, bool forceExpand) {
    // A child the group does not size counts with its present size as both minimum and preferred,
    // so it is never squeezed. Its flexible share still matters for the slot around it.
    if (!control) {
        const float size = child.rect().size()[axis];
        const AxisSizes asked = layoutSizes(child, axis);
        return {size, size, forceExpand ? std::max(asked.flexible, 1.0f) : asked.flexible};
    }
    const AxisSizes asked = layoutSizes(child, axis);
    return {asked.min, asked.preferred,
            forceExpand ? std::max(asked.flexible, 1.0f) : asked.flexible};
}
} // namespace

AxisSizes LinearLayoutGroup::sizesFor(int axis) const {
    const auto& children = layoutChildren();
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    AxisSizes out;
    for (const RectTransform* child : children) {
        const ChildAxis c = childAxis(*child, axis, control, expand);
        // Sizes add up along the group's own axis, while across it the largest child decides.
        if (axis == m_axis) {
            out.min += c.min;
            out.preferred += c.preferred;
            out.flexible += c.flexible;
        } else {
            out.min = std::max(out.min, c.min);
            out.preferred = std::max(out.preferred, c.preferred);
            out.flexible = std::max(out.flexible, c.flexible);
        }
    }
    if (axis == m_axis && children.size() > 1) {
        // Gaps lie only between children: three children with a spacing of 10 add 20.
        const float gaps = spacing * static_cast<float>(children.size() - 1);
        out.min += gaps;
        out.preferred += gaps;
    }
    out.min += pad;
    out.preferred += pad;
    return out;
}

void LinearLayoutGroup::arrange() {
    const auto& children = layoutChildren();
    if (children.empty()) {
        return;
    }
    const int main = m_axis;
    const int cross = 1 - m_axis;
    const glm::vec2 inner = innerSize();
    const glm::vec2 align = alignmentFactor(childAlignment);
    const bool controlMain = main == 0 ? childControlWidth : childControlHeight;
    const bool controlCross = cross == 0 ? childControlWidth : childControlHeight;
    const bool expandMain = main == 0 ? childForceExpandWidth : childForceExpandHeight;
    const bool expandCross = cross == 0 ? childForceExpandWidth : childForceExpandHeight;
    const std::size_t n = children.size();

    // Sizes along the main axis, and the slot each child takes.
    m_sizes.assign(n * 2, 0.0f);
    float totalMin = 0, totalPreferred = 0, totalFlexible = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // A first pass for the totals, which must be complete before a child's share can be worked
        // out below.
        const ChildAxis c = childAxis(*children[i], main, controlMain, expandMain);
        totalMin += c.min;
        totalPreferred += c.preferred;
        totalFlexible += c.flexible;
    }
    const float available = inner[main] - spacing * static_cast<float>(n - 1);
    float used = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const ChildAxis c = childAxis(*children[i], main, controlMain, expandMain);
        float size = c.preferred;
        float slot = size;
        if (controlMain) {
            // Too little room even for the minimums: children keep their minimum and run past the
            // end.
            if (available <= totalMin) {
                size = c.min;
            } else if (available < totalPreferred) {
                // The branches above leave available strictly between the totals, so the divisor
                // is positive. Two children with minimum 50 and preferred 100 in 150 get t = (150
                // - 100) / (200 - 100) = 0.5, so 75 each.
                const float t = (available - totalMin) / (totalPreferred - totalMin);
                size = c.min + (c.preferred - c.min) * t;
            } else if (totalFlexible > 0) {
                // Spare room is split by flexible share: 40 left over between shares of 1 and 3
                // gives 10 and 30.
                size = c.preferred + (available - totalPreferred) * c.flexible / totalFlexible;
            }
            slot = size;
        } else if (expandMain && available > totalPreferred && totalFlexible > 0) {
            // Not sized by the group: the child keeps its size in a wider slot.
            slot = size + (available - totalPreferred) * c.flexible / totalFlexible;
        }
        // Each child has two entries, its size and then its slot, which the placing loop below
        // reads by the same index.
        m_sizes[i * 2] = size;
        m_sizes[i * 2 + 1] = slot;
        used += slot;
    }
    used += spacing * static_cast<float>(n - 1);

    const float startPad = main == 0 ? padding.left : padding.top;
    const float crossPad = cross == 0 ? padding.left : padding.top;
    // Leftover room goes before the first child according to the alignment: 300 inside with 200
    // used and centred starts 50 in. Children that overflow start at the padding, whatever the
    // alignment.
    float position = startPad + std::max(0.0f, inner[main] - used) * align[main];
    for (std::size_t k = 0; k < n; ++k) {
        // Reversing changes only the order of placement; sizes and slots stay with their child
        // through i.
        const std::size_t i = reverseArrangement ? n - 1 - k : k;
        RectTransform& child = *children[i];
        const float size = m_sizes[i * 2];
        const float slot = m_sizes[i * 2 + 1];
        float crossSize = child.rect().size()[cross];
        if (controlCross) {
            const AxisSizes c = layoutSizes(child, cross);
            const bool fill = expandCross || c.flexible > 0;
            // A filling child takes the full inner size but not less than its minimum. Any other
            // child is held between minimum and preferred: with 20 and 60, an inner size of 40
            // gives 40 and one of 100 gives 60.
            crossSize = fill ? std::max(inner[cross], c.min)
                             : std::clamp(inner[cross], c.min, std::max(c.min, c.preferred));
        }
        glm::vec2 offset;
        glm::vec2 extent;
        offset[main] = position + (slot - size) * align[main];
        // Not clamped, unlike the main axis, so a centred child larger than the group sticks out
        // equally on both sides.
        offset[cross] = crossPad + (inner[cross] - crossSize) * align[cross];
        extent[main] = size;
        extent[cross] = crossSize;
        child.placeFromTopLeft(offset, extent);
        position += slot + spacing;
    }
}

// ---- grid

glm::ivec2 GridLayoutGroup::gridShape(int children) const {
    const int count = std::max(children, 0);
    int columns = 1;
    int rows = 1;
    const glm::vec2 inner = innerSize();
    const auto fit = [](float room, float cell, float gap) {
        // A row of n cells has n - 1 gaps, so one extra gap is added to the room before dividing:
        // 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps rounding
        // errors from losing a cell that fits exactly.
        return std::max(1, static_cast<int>(std::floor((room + gap + 0.001f) / (cell + gap))));
    };
    const auto ceilDiv = [](int a, int b) {
        // Rounds up, so a partly filled line still counts: 7 children in 3 columns take (7 + 2) /
        // 3 = 3 rows.
        return b > 0 ? (a + b - 1) / b : 0;
    };
    switch (constraint) {
    case GridConstraint::FixedColumnCount:
        columns = std::max(1, constraintCount);
        rows = std::max(1, ceilDiv(count, columns));
        break;
    case GridConstraint::FixedRowCount:
        rows = std::max(1, constraintCount);
        columns = std::max(1, ceilDiv(count, rows));
        break;
    case GridConstraint::Flexible:
        if (startAxis == GridAxis::Horizontal) {
            // No more columns than children, so that arrange() aligns the cells in use and not
            // empty ones beside them.
            columns = std::min(fit(inner.x, cellSize.x, spacing.x), std::max(count, 1));
            rows = std::max(1, ceilDiv(count, columns));
        } else {
            rows = std::min(fit(inner.y, cellSize.y, spacing.y), std::max(count, 1));
            columns = std::max(1, ceilDiv(count, rows));
        }
        break;
    }
    return {columns, rows};
}

AxisSizes GridLayoutGroup::sizesFor(int axis) const {
    const int n = static_cast<int>(layoutChildren().size());
    AxisSizes out;
    int cells = 0;
    if (axis == 0) {
        if (constraint == GridConstraint::FixedColumnCount) {
            cells = std::max(1, constraintCount);
        } else if (constraint == GridConstraint::FixedRowCount) {
            cells = gridShape(n).x;
        } else {
            // A flexible grid asks for a roughly square shape instead of reading its present
            // width: 10 children give ceil(3.16) = 4 columns.
            cells = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        }
        const float pad = padding.left + padding.right;
        // One column is enough as a minimum, since a flexible grid can wrap.
        out.min = pad + cellSize.x;
        out.preferred = pad + cells * cellSize.x + std::max(0, cells - 1) * spacing.x;
        if (constraint != GridConstraint::Flexible) {
            // A grid with a fixed count cannot wrap to save width, so it needs its full width.
            out.min = out.preferred;
        }
    } else {
        // For a flexible grid filled along rows, the row count follows from the present width, so
        // this height holds only once the width is set.
        cells = gridShape(n).y;
        const float pad = padding.top + padding.bottom;
        out.preferred = pad + cells * cellSize.y + std::max(0, cells - 1) * spacing.y;
        out.min = out.preferred;
    }
    return out;
}

void GridLayoutGroup::arrange() {
    const auto& children = layoutChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0) {
        return;
    }
    const glm::ivec2 shape = gridShape(n);
    const glm::vec2 inner = innerSize();
    // Measures the whole shape, empty cells of a partly filled last line included, so that line
    // starts level with the others.
    const glm::vec2 block{shape.x * cellSize.x + (shape.x - 1) * spacing.x,
                          shape.y * cellSize.y + (shape.y - 1) * spacing.y};
    const glm::vec2 align = alignmentFactor(childAlignment);
    const glm::vec2 start{padding.left + std::max(0.0f, inner.x - block.x) * align.x,
                          padding.top + std::max(0.0f, inner.y - block.y) * align.y};
    for (int i = 0; i < n; ++i) {
        // The start axis says which way the cells fill first. In a shape of 3 columns and 2 rows,
        // child 4 lands in column 1 of row 1 when filling rows, and in column 2 of row 0 when
        // filling columns.
        const int column = startAxis == GridAxis::Horizontal ? i % shape.x : i / shape.y;
        const int row = startAxis == GridAxis::Horizontal ? i / shape.x : i % shape.y;
        children[i]->placeFromTopLeft(start + glm::vec2(column, row) * (cellSize + spacing),
                                      cellSize);
    }
}

// ---- fitting and rebuilding

void ContentSizeFitter::fit() {
    auto* rect = sceneObject().getComponent<RectTransform>();
    if (!rect) {
        return;
    }
    const FitMode modes[2] = {horizontalFit, verticalFit};
    // Width goes before height, because wrapped text and flexible grids measure their height at
    // the width set here.
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) {
            continue;
        }
        const AxisSizes sizes = layoutSizes(*rect, axis);
        rect->setSizeWithCurrentAnchors(axis, modes[axis] == FitMode::MinSize ? sizes.min
                                                                              : sizes.preferred);
    }
}

namespace {
void rebuild(RectTransform& rect) {
    SceneObject& object = rect.sceneObject();
    // An inactive object keeps its old layout, along with everything below it.
    if (!object.activeInHierarchy()) {
        return;
    }
    // The fitter runs before the group, which divides up the size the fitter sets.
    if (auto* fitter = object.getComponent<ContentSizeFitter>(); fitter && fitter->enabled()) {
        fitter->fit();
    }
    if (LayoutGroup* group = groupOf(object)) {
        group->arrange();
    }
    // Children come after arrange(), which may have given them the size they now lay out within. A
    // child without a RectTransform ends the descent, so rects below it are not reached.
    for (Transform* child : object.transform().children()) {
        if (auto* childRect = child->sceneObject().getComponent<RectTransform>()) {
            rebuild(*childRect);
        }
    }
}
} // namespace

void forceRebuildLayout(RectTransform& root) {
    rebuild(root);
}

} // namespace engine::ui
