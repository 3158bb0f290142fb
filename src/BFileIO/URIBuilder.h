#pragma once
// Composes an address from a scheme, a platform folder and the rest of the address, and parses
// an address back into these parts. Each loader owns one, configured in the scene.
//
//     URIBuilder::GetURI(EURIProtocol::File, EPath::PersistentDataPath, "configs")
//         // "file://" + <persistent folder> + "/configs"
//     URIBuilder::GetURI(EURIProtocol::HTTPS, EPath::AbsolutePath, "data.example/zelvar/")
//         // "https://data.example/zelvar"
//
// No "/" is ever put between the scheme and the appendix: with AbsolutePath the appendix
// follows the scheme directly.

#include "engine/core/Enum.h"

#include <optional>
#include <string>
#include <string_view>

namespace Brenvik::BFileIO {

class URIBuilder {
public:
    enum class EURIProtocol : int { None = 0, File = 1, HTTP = 2, HTTPS = 3, FTP = 4, SFTP = 5 };
    enum class EPath : int {
        AbsolutePath = 0,
        StreamingAssetsPath = 1,
        PersistentDataPath = 2,
        DataPath = 3,
        TemporaryCachePath = 4,
        SystemTempPath = 5,
        AssetBundleEditor = 6,
    };

    static constexpr std::string_view PROTOCOL_NONE = "";
    static constexpr std::string_view PROTOCOL_FILE = "file://";
    static constexpr std::string_view PROTOCOL_HTTP = "http://";
    static constexpr std::string_view PROTOCOL_HTTPS = "https://";
    static constexpr std::string_view PROTOCOL_FTP = "ftp://";
    static constexpr std::string_view PROTOCOL_SFTP = "sftp://";

    URIBuilder() = default;
    URIBuilder(EURIProtocol protocol, EPath path, std::optional<std::string> pathAppendix)
        : _protocol(protocol), _path(path), _sPathAppendix(std::move(pathAppendix)) {}

    EURIProtocol Protocol() const { return _protocol; }
    void SetProtocol(EURIProtocol protocol) { _protocol = protocol; }
    EPath Path() const { return _path; }
    void SetPath(EPath path) { _path = path; }
    const std::optional<std::string>& PathAppendix() const { return _sPathAppendix; }
    void SetPathAppendix(std::optional<std::string> appendix) {
        _sPathAppendix = std::move(appendix);
    }

    // The scheme prefix; the empty text for None and for values outside the enumeration.
    static std::string GetProtocolString(EURIProtocol protocol);
    // The platform folder the value names; the empty text for AbsolutePath and unknown values.
    static std::string GetPath(EPath path);
    // Scheme + folder, then "/" and the appendix (backslashes made forward, trailing slashes
    // removed) when there is an appendix.
    static std::string GetURI(EURIProtocol protocol, EPath path,
                              const std::optional<std::string>& pathAppendix);
    // The first known scheme whose prefix the text starts with (case-sensitive), else None.
    static EURIProtocol GetProtocol(std::string_view uri);

    // This builder's address.
    std::string URI() const { return GetURI(_protocol, _path, _sPathAppendix); }
    // Replaces all three parts from an address: its scheme, AbsolutePath, and the rest.
    void Parse(std::string_view uri);

private:
    EURIProtocol _protocol = EURIProtocol::None;
    EPath _path = EPath::AbsolutePath;
    std::optional<std::string> _sPathAppendix;
};

ENGINE_REFLECT_ENUM(URIBuilder::EURIProtocol, None, File, HTTP, HTTPS, FTP, SFTP)
ENGINE_REFLECT_ENUM(URIBuilder::EPath, AbsolutePath, StreamingAssetsPath, PersistentDataPath,
                    DataPath, TemporaryCachePath, SystemTempPath, AssetBundleEditor)

} // namespace Brenvik::BFileIO
