#include "BFileIO/URIBuilder.h"

#include "engine/platform/Folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Brenvik::BFileIO {

namespace {

std::string ForwardSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string SystemTempFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return error ? std::string() : ForwardSlashes(folder.string());
}

// The "AssetBundles" folder beside the data folder. In a development set-up the data folder is
// ".../Assets", so this is ".../AssetBundles"; for any other data folder it is still the
// folder's sibling rather than a path cut in the middle of a folder name.
std::string AssetBundleEditorFolder() {
    std::string data = ForwardSlashes(engine::folders::data());
    while (data.size() > 1 && data.back() == '/') {
        data.pop_back();
    }
    const std::size_t slash = data.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string() : data.substr(0, slash);
    return parent + "/AssetBundles";
}

} // namespace

std::string URIBuilder::GetProtocolString(EURIProtocol protocol) {
    switch (protocol) {
    case EURIProtocol::File:
        return std::string(PROTOCOL_FILE);
    case EURIProtocol::HTTP:
        return std::string(PROTOCOL_HTTP);
    case EURIProtocol::HTTPS:
        return std::string(PROTOCOL_HTTPS);
    case EURIProtocol::FTP:
        return std::string(PROTOCOL_FTP);
    case EURIProtocol::SFTP:
        return std::string(PROTOCOL_SFTP);
    case EURIProtocol::None:
        break;
    }
    return std::string(PROTOCOL_NONE);
}

std::string URIBuilder::GetPath(EPath path) {
    switch (path) {
    case EPath::StreamingAssetsPath:
        return engine::folders::shippedData();
    case EPath::PersistentDataPath:
        return engine::folders::persistent();
    case EPath::DataPath:
        return engine::folders::data();
    case EPath::TemporaryCachePath:
        return engine::folders::temporaryCache();
    case EPath::SystemTempPath:
        return SystemTempFolder();
    case EPath::AssetBundleEditor:
        return AssetBundleEditorFolder();
    case EPath::AbsolutePath:
        break;
    }
    return {};
}

std::string URIBuilder::GetURI(EURIProtocol protocol, EPath path,
                               const std::optional<std::string>& pathAppendix) {
    const std::string root = GetPath(path);
    std::string head = GetProtocolString(protocol) + root;
    if (!pathAppendix || pathAppendix->empty()) {
        return head;
    }
    if (!root.empty()) {
        head += '/';
    }
    std::string appendix = ForwardSlashes(*pathAppendix);
    const std::size_t last = appendix.find_last_not_of('/');
    appendix.erase(last == std::string::npos ? 0 : last + 1);
    return head + appendix;
}

URIBuilder::EURIProtocol URIBuilder::GetProtocol(std::string_view uri) {
    constexpr EURIProtocol candidates[] = {EURIProtocol::File, EURIProtocol::HTTP,
                                           EURIProtocol::HTTPS, EURIProtocol::FTP,
                                           EURIProtocol::SFTP};
    for (const EURIProtocol protocol : candidates) {
        if (uri.starts_with(GetProtocolString(protocol))) {
            return protocol;
        }
    }
    return EURIProtocol::None;
}

void URIBuilder::Parse(std::string_view uri) {
    _protocol = GetProtocol(uri);
    _path = EPath::AbsolutePath;
    uri.remove_prefix(GetProtocolString(_protocol).size());
    _sPathAppendix = std::string(uri);
}

} // namespace Brenvik::BFileIO
