// Fuzzes the reader of configuration links (texts from outside: a link someone opened): any text
// gives a result or a cause without crashing, the hand-over document written from a result is
// JSON, and writing the result as a link again reads back as the same result.

#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "sharing/URLFunctions.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Brenvik::Sharing;

namespace {

[[noreturn]] void Fail(std::string_view input, const char* what) {
    std::fprintf(stderr, "%s\ninput: [%.*s]\n", what, static_cast<int>(input.size()), input.data());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    engine::CapturingLogSink log;
    const URLShortCodeTable none;
    std::string why;
    const auto parsed = URLFunctions::ParseLink(input, none, nullptr, &why);
    if (!parsed) {
        if (why.empty()) {
            Fail(input, "a link that cannot be read gives no cause");
        }
        return 0;
    }
    if (!engine::parseJson(URLFunctions::InstanceConfigurationJSON(*parsed)).tree.is_object()) {
        Fail(input, "the hand-over document is not a JSON object");
    }
    std::vector<std::string> parts{parsed->skuConfiguration};
    for (const auto& [group, option] : parsed->options) {
        parts.push_back(group);
        parts.push_back(option.value_or(""));
    }
    const std::string again = URLFunctions::ShortenURL(URLFunctions::LongQuery(parts), "", none);
    const auto reread = URLFunctions::ParseLink(again, none);
    if (!reread || reread->skuConfiguration != parsed->skuConfiguration ||
        reread->options != parsed->options) {
        Fail(input, "the link written again reads back differently");
    }
    return 0;
}
