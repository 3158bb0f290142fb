#include "Zelvar/Instance/ArticleInstanceSummary.h"

#include "BUtilities/FloatText.h"
#include "Zelvar/Instance/ArticleConfigurator.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace Brenvik::Zelvar {

namespace {

using Json = nlohmann::ordered_json;

Json Text(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

Json SKUs(const ArticleInstanceOption::OptionList& options) {
    Json list = Json::array();
    for (const auto& option : options) {
        list.push_back(option ? Text(option->SKU()) : Json(nullptr));
    }
    return list;
}

// The float's shortest digits as a double, so the JSON shows 0.1 rather than 0.100000001.
Json Number(float value) {
    const std::string text = Brenvik::BUtilities::ShortestFloatText(value);
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    return end && *end == '\0' ? Json(parsed) : Json(static_cast<double>(value));
}

std::string OneLine(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A value on one line with a space after each colon and comma, as a person writes it.
std::string Spaced(const Json& value) {
    std::string text;
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            text += (text.empty() ? "{" : ", ") + OneLine(key) + ": " + Spaced(member);
        }
        return text.empty() ? "{}" : text + "}";
    }
    if (value.is_array()) {
        for (const auto& element : value) {
            text += (text.empty() ? "[" : ", ") + Spaced(element);
        }
        return text.empty() ? "[]" : text + "]";
    }
    return OneLine(value);
}

// The summary one field a line, each option entry on a line of its own.
std::string Indented(const Json& summary) {
    std::string text = "{";
    const char* separator = "\n";
    for (const auto& [key, value] : summary.items()) {
        text += separator;
        separator = ",\n";
        text += "  " + OneLine(key) + ": ";
        if (!value.is_array() || value.empty()) {
            text += Spaced(value);
            continue;
        }
        text += "[";
        const char* entrySeparator = "\n";
        for (const auto& entry : value) {
            text += entrySeparator;
            entrySeparator = ",\n";
            text += "    " + Spaced(entry);
        }
        text += "\n  ]";
    }
    return text + "\n}";
}

} // namespace

std::string ArticleInstanceSummary::ToJSON(const ArticleInstance& instance, ELayout layout) {
    return ToJSON(instance.Configurator(), layout);
}

std::string ArticleInstanceSummary::ToJSON(const ArticleConfigurator& core, ELayout layout) {
    Json summary = Json::object();
    const auto& configuration = core.ArticleConfigurationCurrent();
    summary["configuration"] = configuration ? Text(configuration->SKUConfiguration()) : nullptr;
    summary["sku"] = core.ArticleSKU().SKU();
    summary["skuSorted"] = core.ArticleSKUSorted().SKU();
    summary["price"] = Number(configuration ? core.Price() : 0.0f);
    summary["shopURL"] = configuration ? Text(core.ShopURL()) : nullptr;
    Json options = Json::array();
    for (const auto& option : core.ArticleInstanceOptions()) {
        Json entry = Json::object();
        entry["group"] = option->ID();
        entry["selected"] = Text(option->SKU());
        entry["available"] = SKUs(option->ConfigurationOptionsAvailable());
        entry["unavailable"] = SKUs(option->ConfigurationOptionsUnavailable());
        options.push_back(std::move(entry));
    }
    summary["options"] = std::move(options);
    return layout == ELayout::Indented ? Indented(summary) : OneLine(summary);
}

} // namespace Brenvik::Zelvar
