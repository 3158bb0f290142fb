#pragma once
// The build's description: version, company, product and the build hash, read from the
// "ApplicationInfo" text resource that the build writes.

#include <string>

namespace Brenvik::BUtilities {

class ApplicationInfo {
public:
    const std::string& Hash() const { return _sHash; }
    const std::string& VersionMajor() const { return _sVersionMajor; }
    const std::string& VersionMinor() const { return _sVersionMinor; }
    const std::string& VersionName() const { return _sVersionName; }
    const std::string& VersionDescription() const { return _sVersionDescription; }
    const std::string& Company() const { return _sCompany; }
    const std::string& ProductName() const { return _sProductName; }
    const std::string& BundleIdentifier() const { return _sBundleIdentifier; }
    const std::string& BuildNumber() const { return _sBuildNumber; }

    // Fields by their resource keys; keys missing from the resource keep these defaults.
    std::string _sHash = "00000000";
    std::string _sVersionMajor = "1.0";
    std::string _sVersionMinor = "0";
    std::string _sVersionName;
    std::string _sVersionDescription;
    std::string _sCompany = "Brenvik Systems GmbH";
    std::string _sProductName = "Brenvik";
    std::string _sBundleIdentifier = "com.brenvik.placeholder";
    std::string _sBuildNumber = "0";
};

} // namespace Brenvik::BUtilities
