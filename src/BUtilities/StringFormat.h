#pragma once
// Composite formatting of texts written by designers: "{0}", "{1}" … stand for the arguments;
// "{{" and "}}" are literal braces. A placeholder without an argument stays as it is.

#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::BUtilities {

std::string FormatComposite(std::string_view format, const std::vector<std::string>& arguments);

} // namespace Brenvik::BUtilities
