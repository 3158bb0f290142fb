#pragma once
// Access to the build's application info, read once per process from its text resource.

#include "BUtilities/ApplicationInfo.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Brenvik::BUtilities {

class ApplicationHelper {
public:
    // Never empty: the defaults when the resource is missing or unusable (with a warning).
    static const ApplicationInfo& GetApplicationInfo();
    // The build hash as a signed 32-bit number; 0 when empty or not a number (with a warning).
    static std::int32_t GetApplicationHashInt();

    // Forgets the cached info so the next access reads the resource again (tests only).
    static void ResetForTests();

    static inline const std::string _sApplicationInfoAsset = "ApplicationInfo";

private:
    static inline std::optional<ApplicationInfo> _applicationInfo;
};

// Parses a signed 32-bit decimal: white space around it and a sign allowed. On failure the
// error message says why, in the words of the platform's number parser.
std::optional<std::int32_t> ParseInt32(const std::string& text, std::string* errorMessage);

} // namespace Brenvik::BUtilities
