#pragma once
// A text widget. For now it only holds its text; drawing comes with the UI layer.

#include "engine/core/Component.h"

#include <string>

namespace engine::ui {

class Text : public Component {
public:
    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }

    const char* typeName() const override { return "Text"; }

    std::string m_text;
};

} // namespace engine::ui
