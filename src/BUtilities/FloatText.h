#pragma once
// Prices and other 32-bit floats as text for people and for JSON output: the shortest decimal
// text that reads back as exactly the same float ("0.1", not "0.100000001"), with "." as the
// decimal point whatever the process locale is.

#include <string>

namespace Brenvik::BUtilities {

// "450", "12.25", "1e+20"; "nan" and "inf"/"-inf" for values that are not finite.
std::string ShortestFloatText(float value);

} // namespace Brenvik::BUtilities
