// zelvar-cli: the article author's tool. It checks an article's configuration documents, shows
// the SKU the configurator arrives at for a set of choices, exports every SKU the article
// accepts, shows what a built-in article's model looks like after a set of choices, and renders
// the selection menu's article thumbnails. It only reads files and wires the pieces in src/
// together; only apply, link and thumbnails need a world.

#include "ArPlay.h"
#include "BUtilities/Localisation/LanguageFileCheck.h"
#include "BUtilities/Localisation/LocalisationManager.h"
#include "Zelvar/ArticlePrefab/Checking/ArticleConfigChecker.h"
#include "Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.h"
#include "Zelvar/Instance/ArticleConfigurator.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Instance/ArticleInstanceConfigWalk.h"
#include "Zelvar/Instance/ArticleInstanceSummary.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "app/Headless/ArticleApply.h"
#include "app/Headless/ArticlePhotograph.h"
#include "app/Headless/CataloguePictures.h"
#include "app/Startup/ZelvarAppSettings.h"
#include "engine/core/Log.h"
#include "engine/gpu/Image.h"
#include "engine/platform/Files.h"
#include "sharing/GetDirectLink.h"
#include "sharing/QRCode.h"
#include "sharing/SpecSheet.h"
#include "sharing/URLFunctions.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace Brenvik::Zelvar;
using Brenvik::App::ZelvarAppSettings;

namespace {

using Brenvik::Zelvar::ArticlePrefab::ArticleConfigChecker;
using Brenvik::Zelvar::ArticlePrefab::ArticleConfigProblem;
using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabConfigData;

constexpr int kExitOK = 0;
constexpr int kExitProblems = 1;
constexpr int kExitUsage = 2; // bad arguments, or input that could not be read
constexpr int kExitNoGpu = 4; // sheet, thumbnails: no headless GPU context on this machine

constexpr std::uint64_t kDefaultLimit = 100'000'000;

void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: zelvar-cli COMMAND CONFIG.json CUSTOM.json [OPTIONS]\n"
        "       zelvar-cli lang FILE.xml... [--verbose]\n"
        "       zelvar-cli apply ARTICLE [--configuration SKU] [--set GROUP=OPTIONSKU]...\n"
        "                        [--link URL] [--data FOLDER] [--verbose]\n"
        "       zelvar-cli link ARTICLE --base URL [--configuration SKU]\n"
        "                       [--set GROUP=OPTIONSKU]... [--qr FILE.png] [--data FOLDER]\n"
        "       zelvar-cli ar-play SCENARIO [--frames N] [--out DIR] (ar-play --help)\n"
        "       zelvar-cli sheet ARTICLE --out FILE.pdf [--configuration SKU]\n"
        "                        [--set GROUP=OPTIONSKU]... [--language ID] [--website ID]\n"
        "                        [--base URL] [--date YYYY-MM-DD] [--data FOLDER]\n"
        "       zelvar-cli thumbnails --out FOLDER [--size N] [--data FOLDER]\n"
        "\n"
        "An article comes as two documents: CONFIG.json (configurations, prices, option groups\n"
        "and options) and CUSTOM.json (group IDs, SKU order and which options each group offers).\n"
        "\n"
        "commands:\n"
        "  check    convert the article, print an outline of it and every problem found\n"
        "           (exit 0: clean, 1: problems found)\n"
        "  sku      choose options as a menu would and print the resulting state as JSON:\n"
        "             --configuration SKU        switch to this configuration first\n"
        "             --set GROUP=OPTIONSKU      choose an option; repeatable, applied in order\n"
        "           per option group: \"selected\" is the chosen option (null when the\n"
        "           configuration lacks the group), \"available\" the options on offer now, the\n"
        "           selected one among them, and \"unavailable\" the options of the group's other\n"
        "           collections: it may name an option twice, or one that is on offer or\n"
        "           selected, when several collections hold a copy of it\n"
        "           (exit 1 when a request was ignored or the instance chose another option)\n"
        "  lang     check language files: malformed XML (with line and column), repeated text\n"
        "           ids, and ids that one language has and another lacks (exit 1: problems)\n"
        "  export   print every SKU the article accepts, one per line, sorted per configuration\n"
        "           (exit 1, and nothing printed, when a filter does not compile)\n"
        "             --limit N    refuse articles with more than N combinations (default\n"
        "                          100000000)\n"
        "  apply    spawn a catalogue article (TableArvelund, LampHeddrup, ...) from the shipped\n"
        "           data as the configurator does, choose options and print the model's state\n"
        "           as JSON: SKU, price and per object its activity, transform, materials and\n"
        "           light\n"
        "             --configuration SKU        switch to this configuration first\n"
        "             --set GROUP=OPTIONSKU      choose an option; repeatable, applied in order\n"
        "             --link URL                 first apply the configuration a link carries\n"
        "             --data FOLDER              the shipped data (default: the build's)\n"
        "           (exit 1 when the article or a choice is unknown or not on offer)\n"
        "  link     print the direct link of an article's configuration (the choices as for\n"
        "           apply), which opens that configuration again (apply --link)\n"
        "             --base URL                 where the configurator is published\n"
        "             --qr FILE.png              also write the link as a QR code\n"
        "  sheet    write the printable product sheet of an article's configuration (the choices\n"
        "           as for apply) as an A4 PDF: its picture, title, description, SKU, options,\n"
        "           price, direct link with QR code and the date\n"
        "             --out FILE.pdf             where the sheet goes (nothing is written when\n"
        "                                        something fails)\n"
        "             --language ID              the language of the texts (en or de; default en)\n"
        "             --website ID               the shop country, which sets the currency (ch:\n"
        "                                        CHF; default: base, in euros)\n"
        "             --base URL                 where the configurator is published (default:\n"
        "                                        the configuration's share address)\n"
        "             --date YYYY-MM-DD          the date printed (default: today)\n"
        "           (exit 1 when the article or a choice is unknown or the sheet cannot be made,\n"
        "           4 when this machine cannot render headless)\n"
        "  thumbnails render every catalogue article in its default configuration into\n"
        "           FOLDER/<article>.png: square, transparent around the article and its\n"
        "           shadow, the same bytes for the same data (what the article selection menu\n"
        "           shows; the build writes them into the data's resources/Thumbnails)\n"
        "             --out FOLDER               where the pictures go (made when missing)\n"
        "             --size N                   edge in pixels, 16 to 2048 (default 256)\n"
        "             --data FOLDER              the shipped data (default: the build's)\n"
        "           (exit 1 when an article could not be drawn, 4 without a headless GPU)\n"
        "\n"
        "options for every command:\n"
        "  --verbose   also show the engine's information lines (standard error)\n"
        "  --help      show this text\n"
        "\n"
        "exit status 2: bad arguments, or a document that could not be read.\n",
        out);
}

// Engine log lines go to standard error: warnings and errors, or everything with --verbose. A
// line repeated many times in a row (as a validation warning can be, once per combination
// during an export) is printed once with its count.
class StderrLogSink final : public engine::LogSink {
public:
    explicit StderrLogSink(bool verbose) : m_verbose(verbose) {
        m_consoleWasEnabled = engine::log::isConsoleEnabled();
        engine::log::setConsoleEnabled(false);
        engine::log::addSink(this);
    }
    ~StderrLogSink() override {
        Flush();
        engine::log::removeSink(this);
        engine::log::setConsoleEnabled(m_consoleWasEnabled);
    }

    // While muted nothing is printed: the checker reports what the conversion would log.
    void SetMuted(bool muted) { m_muted = muted; }

    void write(const engine::LogEntry& entry) override {
        if (m_muted || entry.level == engine::LogLevel::Debug ||
            (!m_verbose && entry.level == engine::LogLevel::Info)) {
            return;
        }
        if (entry.level == m_lastLevel && entry.message == m_last) {
            ++m_repeats;
            return;
        }
        Flush();
        std::fprintf(stderr, "%s: %s\n", engine::log::levelName(entry.level),
                     entry.message.c_str());
        m_last = entry.message;
        m_lastLevel = entry.level;
    }

    void Flush() {
        if (m_repeats > 0) {
            std::fprintf(stderr, "(the line above %llu more time%s)\n",
                         static_cast<unsigned long long>(m_repeats), m_repeats == 1 ? "" : "s");
        }
        m_repeats = 0;
    }

private:
    bool m_verbose = false;
    bool m_muted = false;
    bool m_consoleWasEnabled = true;
    std::string m_last;
    engine::LogLevel m_lastLevel = engine::LogLevel::Info;
    std::uint64_t m_repeats = 0;
};

struct Arguments {
    std::string command;
    std::string configPath;
    std::string customPath;
    std::vector<std::string> languageFiles; // for lang
    std::string article;                    // for apply
    std::string dataFolder = ZELVAR_CLI_DATA_DIR;
    bool dataGiven = false;
    std::optional<std::string> configuration;
    std::vector<std::pair<std::string, std::string>> sets;
    std::uint64_t limit = kDefaultLimit;
    bool limitGiven = false;
    std::string link;   // apply --link
    std::string base;   // link --base
    std::string qrFile; // link --qr
    std::string out;    // sheet --out (the PDF), thumbnails --out (the folder)
    std::string language = "en";
    bool languageGiven = false;
    std::string website;
    std::string date;                               // sheet --date; empty: today
    int size = Brenvik::App::kThumbnailSizeDefault; // thumbnails --size
    bool sizeGiven = false;
    bool verbose = false;
    bool help = false;
};

bool ParseUnsigned(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.size() > 19) {
        return false;
    }
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

// A real calendar date written YYYY-MM-DD.
bool ValidDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    std::uint64_t year = 0, month = 0, day = 0;
    if (!ParseUnsigned(text.substr(0, 4), year) || !ParseUnsigned(text.substr(5, 2), month) ||
        !ParseUnsigned(text.substr(8, 2), day)) {
        return false;
    }
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year < 1 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    return day <= static_cast<std::uint64_t>(days[month - 1] + (month == 2 && leap ? 1 : 0));
}

// Fills the arguments; on a mistake prints what is wrong and returns false.
bool ParseArguments(int argc, char** argv, Arguments& arguments) {
    std::vector<std::string> positional;
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "zelvar-cli: %s (see zelvar-cli --help)\n", message.c_str());
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (argument == "--help" || argument == "-h") {
            arguments.help = true;
        } else if (argument == "--verbose") {
            arguments.verbose = true;
        } else if (argument == "--configuration") {
            std::string sku;
            if (!value(sku)) {
                return fail("--configuration needs a configuration SKU");
            }
            arguments.configuration = std::move(sku);
        } else if (argument == "--set") {
            std::string assignment;
            if (!value(assignment)) {
                return fail("--set needs GROUP=OPTIONSKU");
            }
            const auto equals = assignment.find('=');
            if (equals == std::string::npos || equals == 0) {
                return fail("--set needs GROUP=OPTIONSKU, not \"" + assignment + "\"");
            }
            arguments.sets.emplace_back(assignment.substr(0, equals),
                                        assignment.substr(equals + 1));
        } else if (argument == "--data") {
            if (!value(arguments.dataFolder)) {
                return fail("--data needs a folder");
            }
            arguments.dataGiven = true;
        } else if (argument == "--link") {
            if (!value(arguments.link) || arguments.link.empty()) {
                return fail("--link needs a link");
            }
        } else if (argument == "--base") {
            if (!value(arguments.base) || arguments.base.empty()) {
                return fail("--base needs the address the configurator is published at");
            }
        } else if (argument == "--qr") {
            if (!value(arguments.qrFile) || arguments.qrFile.empty()) {
                return fail("--qr needs a PNG file to write");
            }
        } else if (argument == "--out") {
            if (!value(arguments.out) || arguments.out.empty()) {
                return fail("--out needs the file (sheet) or folder (thumbnails) to write");
            }
        } else if (argument == "--language") {
            if (!value(arguments.language) || arguments.language.empty()) {
                return fail("--language needs a language id such as de");
            }
            arguments.languageGiven = true;
        } else if (argument == "--website") {
            if (!value(arguments.website) || arguments.website.empty()) {
                return fail("--website needs a website id such as ch");
            }
        } else if (argument == "--date") {
            if (!value(arguments.date) || !ValidDate(arguments.date)) {
                return fail("--date needs a date as YYYY-MM-DD");
            }
        } else if (argument == "--size") {
            std::string number;
            std::uint64_t size = 0;
            if (!value(number) || !ParseUnsigned(number, size) ||
                size < Brenvik::App::kThumbnailSizeMin || size > Brenvik::App::kThumbnailSizeMax) {
                return fail("--size needs a whole number of pixels from " +
                            std::to_string(Brenvik::App::kThumbnailSizeMin) + " to " +
                            std::to_string(Brenvik::App::kThumbnailSizeMax));
            }
            arguments.size = static_cast<int>(size);
            arguments.sizeGiven = true;
        } else if (argument == "--limit") {
            std::string number;
            if (!value(number) || !ParseUnsigned(number, arguments.limit)) {
                return fail("--limit needs a whole number of combinations");
            }
            arguments.limitGiven = true;
        } else if (argument.starts_with("--")) {
            return fail("unknown option " + std::string(argument));
        } else {
            positional.emplace_back(argument);
        }
    }
    if (arguments.help) {
        return true;
    }
    if (positional.empty()) {
        return fail("no command");
    }
    arguments.command = positional[0];
    if (arguments.command != "check" && arguments.command != "sku" &&
        arguments.command != "export" && arguments.command != "lang" &&
        arguments.command != "apply" && arguments.command != "link" &&
        arguments.command != "sheet" && arguments.command != "thumbnails") {
        return fail("unknown command \"" + arguments.command + "\"");
    }
    if (arguments.command == "thumbnails") {
        if (positional.size() != 1) {
            return fail("thumbnails takes no names: it draws every catalogue article");
        }
        if (arguments.out.empty()) {
            return fail("thumbnails needs --out FOLDER");
        }
        if (arguments.configuration || !arguments.sets.empty() || arguments.limitGiven ||
            !arguments.link.empty() || !arguments.base.empty() || !arguments.qrFile.empty() ||
            arguments.languageGiven || !arguments.website.empty() || !arguments.date.empty()) {
            return fail("thumbnails takes only --out, --size, --data and --verbose");
        }
        return true;
    }
    if (arguments.sizeGiven) {
        return fail("--size belongs to the thumbnails command");
    }
    if (arguments.command == "lang") {
        if (positional.size() < 2) {
            return fail("lang needs at least one language file");
        }
        if (arguments.configuration || !arguments.sets.empty() || arguments.limitGiven) {
            return fail("lang takes no options but --verbose");
        }
        arguments.languageFiles.assign(positional.begin() + 1, positional.end());
        return true;
    }
    const bool sheetOption = !arguments.out.empty() || arguments.languageGiven ||
                             !arguments.website.empty() || !arguments.date.empty();
    if (arguments.command == "sheet") {
        if (positional.size() != 2) {
            return fail("sheet needs one article name");
        }
        if (arguments.limitGiven || !arguments.link.empty() || !arguments.qrFile.empty()) {
            return fail("sheet takes no --limit, --link or --qr");
        }
        if (arguments.out.empty()) {
            return fail("sheet needs --out FILE.pdf");
        }
        arguments.article = positional[1];
        return true;
    }
    if (sheetOption) {
        return fail("--out, --language, --website and --date belong to the sheet command");
    }
    if (arguments.command == "apply" || arguments.command == "link") {
        if (positional.size() != 2) {
            return fail(arguments.command + " needs one article name");
        }
        if (arguments.limitGiven) {
            return fail(arguments.command + " takes no --limit");
        }
        if (arguments.command == "apply" &&
            (!arguments.base.empty() || !arguments.qrFile.empty())) {
            return fail("--base and --qr belong to the link command");
        }
        if (arguments.command == "link" && !arguments.link.empty()) {
            return fail("--link belongs to the apply command");
        }
        if (arguments.command == "link" && arguments.base.empty()) {
            return fail("link needs --base URL, the address the configurator is published at");
        }
        arguments.article = positional[1];
        return true;
    }
    if (!arguments.link.empty() || !arguments.base.empty() || !arguments.qrFile.empty()) {
        return fail("--link, --base and --qr belong to the apply and link commands");
    }
    if (arguments.dataGiven) {
        return fail("--data belongs to the apply command");
    }
    if (positional.size() != 3) {
        return fail(arguments.command + " needs CONFIG.json and CUSTOM.json");
    }
    arguments.configPath = positional[1];
    arguments.customPath = positional[2];
    if (arguments.command != "sku" && (arguments.configuration || !arguments.sets.empty())) {
        return fail("--configuration and --set belong to the sku command");
    }
    if (arguments.command != "export" && arguments.limitGiven) {
        return fail("--limit belongs to the export command");
    }
    return true;
}

struct Documents {
    std::string config;
    std::string custom;
};

// Reads both documents; on failure prints why and returns false.
bool ReadDocuments(const Arguments& arguments, Documents& documents) {
    const auto config = engine::files::readText(arguments.configPath);
    const auto custom = engine::files::readText(arguments.customPath);
    if (!config) {
        std::fprintf(stderr, "zelvar-cli: %s\n", config.error.c_str());
    }
    if (!custom) {
        std::fprintf(stderr, "zelvar-cli: %s\n", custom.error.c_str());
    }
    if (!config || !custom) {
        return false;
    }
    documents.config = config.value;
    documents.custom = custom.value;
    return true;
}

int RunCheck(const Arguments& arguments, const Documents& documents, StderrLogSink& log) {
    log.SetMuted(!arguments.verbose);
    const auto report = ArticleConfigChecker::Check(documents.config, arguments.configPath,
                                                    documents.custom, arguments.customPath);
    log.SetMuted(false);
    if (report.group) {
        std::fputs(ArticleConfigChecker::Outline(*report.group).c_str(), stdout);
    }
    for (const ArticleConfigProblem& problem : report.problems) {
        std::printf("%s\n", problem.ToString().c_str());
    }
    const int errors = report.Count(ArticleConfigProblem::ESeverity::Error);
    const int warnings = report.Count(ArticleConfigProblem::ESeverity::Warning);
    if (report.Clean()) {
        std::printf("no problems found\n");
        return kExitOK;
    }
    std::printf("%d error%s, %d warning%s\n", errors, errors == 1 ? "" : "s", warnings,
                warnings == 1 ? "" : "s");
    return kExitProblems;
}

// The converted article, or null after printing why it cannot be used.
std::shared_ptr<ArticleConfigurationGroup> Convert(const Arguments& arguments,
                                                   const Documents& documents) {
    ArticlePrefabConfigData data;
    const auto configError = data.SetJSONData(documents.config);
    const auto customError = data.SetJSONDataCustom(documents.custom);
    if (configError || customError) {
        std::fprintf(stderr, "zelvar-cli: %s is not valid JSON: %s\n",
                     (configError ? arguments.configPath : arguments.customPath).c_str(),
                     (configError ? configError : customError)->message.c_str());
        return nullptr;
    }
    std::string failure;
    auto group = data.ConvertConfigData(&failure);
    if (!group) {
        std::fprintf(stderr, "zelvar-cli: the article does not convert: %s\n", failure.c_str());
        return nullptr;
    }
    if (group->ArticleConfigurations().empty()) {
        std::fprintf(stderr, "zelvar-cli: the article has no configurations\n");
        return nullptr;
    }
    return group;
}

// Makes the core track every option group of the article and initialises it with the article.
void Initialise(ArticleConfigurator& core,
                const std::shared_ptr<ArticleConfigurationGroup>& group) {
    core.SetArticleInstanceOptionsInit(
        ArticleConfigurator::ArticleInstanceOptionsForAllGroups(*group));
    core.SetArticleConfigurationGroup(group);
}

int RunSKU(const Arguments& arguments, const Documents& documents) {
    const auto group = Convert(arguments, documents);
    if (!group) {
        return kExitProblems;
    }
    ArticleConfigurator core;
    Initialise(core, group);
    bool allTaken = true;
    if (arguments.configuration) {
        if (!core.SetConfigurationSKU(arguments.configuration)) {
            std::fprintf(stderr,
                         "zelvar-cli: --configuration %s: the article has no such "
                         "configuration; ignored\n",
                         arguments.configuration->c_str());
            allTaken = false;
        }
    }
    for (const auto& [groupID, optionSKU] : arguments.sets) {
        const auto& current = core.ArticleConfigurationCurrent();
        const std::string configurationSKU =
            current ? current->SKUConfiguration().value_or("") : "";
        if (!core.SetOptionSKU(configurationSKU, groupID, optionSKU)) {
            std::fprintf(
                stderr, "zelvar-cli: --set %s=%s: configuration %s has no group %s; ignored\n",
                groupID.c_str(), optionSKU.c_str(), configurationSKU.c_str(), groupID.c_str());
            allTaken = false;
            continue;
        }
        const ArticleInstanceOption* option = core.GetArticleInstanceOption(groupID);
        const std::optional<std::string> chosen = option ? option->SKU() : std::nullopt;
        if (chosen != optionSKU) {
            std::fprintf(stderr,
                         "zelvar-cli: --set %s=%s: not on offer; the instance chose %s instead\n",
                         groupID.c_str(), optionSKU.c_str(), chosen.value_or("nothing").c_str());
            allTaken = false;
        }
    }
    std::printf(
        "%s\n",
        ArticleInstanceSummary::ToJSON(core, ArticleInstanceSummary::ELayout::Indented).c_str());
    return allTaken ? kExitOK : kExitProblems;
}

// Prints every filter of the custom document that does not compile, with the parser's reason;
// false when there was one. An export under such a filter would list what the runtime offers,
// but not what the author wrote.
bool FiltersCompile(const Arguments& arguments, const Documents& documents, StderrLogSink& log) {
    log.SetMuted(!arguments.verbose);
    const auto report = ArticleConfigChecker::Check(documents.config, arguments.configPath,
                                                    documents.custom, arguments.customPath);
    log.SetMuted(false);
    bool compile = true;
    for (const ArticleConfigProblem& problem : report.problems) {
        if (problem.brokenFilter) {
            std::fprintf(stderr, "zelvar-cli: %s\n", problem.ToString().c_str());
            compile = false;
        }
    }
    if (!compile) {
        std::fprintf(stderr, "zelvar-cli: export: not every filter compiles, so the list of SKUs "
                             "would be wrong; nothing exported (zelvar-cli check shows all "
                             "problems)\n");
    }
    return compile;
}

int RunExport(const Arguments& arguments, const Documents& documents, StderrLogSink& log) {
    const auto group = Convert(arguments, documents);
    if (!group) {
        return kExitProblems;
    }
    if (!FiltersCompile(arguments, documents, log)) {
        return kExitProblems;
    }
    ArticleConfigurator core;
    Initialise(core, group);
    const std::uint64_t total = ArticleInstanceConfigWalk::CountCombinations(core);
    if (total > arguments.limit) {
        std::fprintf(stderr,
                     "zelvar-cli: the article has %llu combinations, more than the limit of "
                     "%llu; raise it with --limit\n",
                     static_cast<unsigned long long>(total),
                     static_cast<unsigned long long>(arguments.limit));
        return kExitUsage;
    }

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto lastReport = start;
    ArticleInstanceConfigWalk::Callbacks callbacks;
    callbacks.onConfigurationDone = [](const ArticleConfiguration&, std::vector<std::string> skus) {
        for (const std::string& sku : skus) {
            std::fputs(sku.c_str(), stdout);
            std::fputc('\n', stdout);
        }
    };
    callbacks.onProgress = [&](const ArticleInstanceConfigWalk::Progress& progress) {
        const auto now = Clock::now();
        const bool finished = progress.combinationsDone >= progress.combinationsTotal;
        if (now - start < std::chrono::seconds(1) ||
            (!finished && now - lastReport < std::chrono::seconds(1))) {
            return;
        }
        lastReport = now;
        const double seconds = std::chrono::duration<double>(now - start).count();
        std::fprintf(stderr, "export: %llu of %llu combinations (%.0f%%), %llu accepted, %.1f s\n",
                     static_cast<unsigned long long>(progress.combinationsDone),
                     static_cast<unsigned long long>(progress.combinationsTotal),
                     progress.combinationsTotal
                         ? 100.0 * static_cast<double>(progress.combinationsDone) /
                               static_cast<double>(progress.combinationsTotal)
                         : 100.0,
                     static_cast<unsigned long long>(progress.accepted), seconds);
    };
    ArticleInstanceConfigWalk::Walk(core, callbacks);
    std::fflush(stdout);
    return kExitOK;
}

// The sheet's picture: wide enough to print sharply across an A4 page (about 230 dpi), cut out
// (only the article and its shadow) so that it stands on the paper's white.
Brenvik::Zelvar::PhotoSettings SheetPhotoSettings() {
    Brenvik::Zelvar::PhotoSettings settings;
    settings.width = 1600;
    settings.height = 900;
    settings.background = {0.0f, 0.0f, 0.0f, 0.0f};
    return settings;
}

// Checks language files: one problem a line on standard output, then a summary.
int RunLang(const Arguments& arguments) {
    using Brenvik::BUtilities::Localisation::LanguageFileProblem;
    const auto problems =
        Brenvik::BUtilities::Localisation::CheckLanguageFilePaths(arguments.languageFiles);
    bool unreadable = false;
    for (const LanguageFileProblem& problem : problems) {
        std::printf("%s\n", problem.describe().c_str());
        unreadable = unreadable || problem.kind == LanguageFileProblem::Kind::CannotRead;
    }
    std::printf("%zu problem%s in %zu file%s\n", problems.size(), problems.size() == 1 ? "" : "s",
                arguments.languageFiles.size(), arguments.languageFiles.size() == 1 ? "" : "s");
    if (unreadable) {
        return kExitUsage;
    }
    return problems.empty() ? kExitOK : kExitProblems;
}

// Spawns the article headless, applies the choices in order and prints the model's state. A bad
// choice stops the run: a later choice may depend on it.
// Spawns the article and makes the choices (a link's first, then --configuration and --set);
// null after printing what went wrong.
ArticleInstance* SpawnConfigured(const Arguments& arguments, ArticleApplySession& session) {
    const char* command = arguments.command.c_str();
    const auto article = ArticleFromName(arguments.article);
    if (!article) {
        std::string names;
        for (const std::string_view name : ArticleNames()) {
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
        std::fprintf(stderr,
                     "zelvar-cli: %s: no catalogue article named \"%s\"; the catalogue has %s\n",
                     command, arguments.article.c_str(), names.c_str());
        return nullptr;
    }
    ArticleInstance* instance = session.Ready() ? session.Spawn(*article) : nullptr;
    if (!instance) {
        std::fprintf(stderr, "zelvar-cli: %s: %s\n", command, session.Error().c_str());
        return nullptr;
    }
    if (!arguments.link.empty()) {
        std::string why;
        const auto parsed = Brenvik::Sharing::URLFunctions::ParseLink(
            arguments.link, Brenvik::Sharing::URLFunctions::ShortCodes(),
            instance->ArticleConfigurationGroup().get(), &why);
        if (!parsed) {
            std::fprintf(stderr, "zelvar-cli: --link: %s\n", why.c_str());
            return nullptr;
        }
        if (!instance->SetConfigurationSKU(parsed->skuConfiguration)) {
            std::fprintf(stderr, "zelvar-cli: --link: the article has no configuration %s\n",
                         parsed->skuConfiguration.c_str());
            return nullptr;
        }
        for (const auto& [groupID, optionSKU] : parsed->options) {
            if (!optionSKU) {
                continue;
            }
            if (const auto problem = ApplyChoice(*instance, groupID, *optionSKU)) {
                std::fprintf(stderr, "zelvar-cli: --link: %s=%s: %s\n", groupID.c_str(),
                             optionSKU->c_str(), problem->c_str());
                return nullptr;
            }
        }
    }
    if (arguments.configuration && !instance->SetConfigurationSKU(arguments.configuration)) {
        std::fprintf(stderr,
                     "zelvar-cli: --configuration %s: the article has no such configuration\n",
                     arguments.configuration->c_str());
        return nullptr;
    }
    for (const auto& [groupID, optionSKU] : arguments.sets) {
        if (const auto problem = ApplyChoice(*instance, groupID, optionSKU)) {
            std::fprintf(stderr, "zelvar-cli: --set %s=%s: %s\n", groupID.c_str(),
                         optionSKU.c_str(), problem->c_str());
            return nullptr;
        }
    }
    session.Step();
    return instance;
}

int RunApply(const Arguments& arguments) {
    ArticleApplySession session(arguments.dataFolder);
    ArticleInstance* instance = SpawnConfigured(arguments, session);
    if (!instance) {
        return kExitProblems;
    }
    std::printf("%s\n", DumpArticleState(*instance).c_str());
    return kExitOK;
}

int RunThumbnails(const Arguments& arguments) {
    std::string why;
    const int written = Brenvik::App::WriteArticleThumbnails(arguments.dataFolder, arguments.out,
                                                             arguments.size, &why);
    if (written < 0) {
        std::fprintf(stderr, "zelvar-cli: thumbnails: %s\n", why.c_str());
        return written == Brenvik::App::kNoHeadlessGpu ? kExitNoGpu : kExitProblems;
    }
    const int articles = static_cast<int>(ArticleNames().size());
    std::fprintf(stderr, "zelvar-cli: %d of %d thumbnails (%d px) in %s\n", written, articles,
                 arguments.size, arguments.out.c_str());
    return written == articles ? kExitOK : kExitProblems;
}

int RunLink(const Arguments& arguments) {
    ArticleApplySession session(arguments.dataFolder);
    ArticleInstance* instance = SpawnConfigured(arguments, session);
    if (!instance) {
        return kExitProblems;
    }
    const std::string link = Brenvik::Sharing::BuildDirectLink(*instance, arguments.base);
    if (link.empty()) {
        std::fprintf(stderr, "zelvar-cli: link: the article has no current configuration\n");
        return kExitProblems;
    }
    if (!arguments.qrFile.empty()) {
        std::string why;
        const auto code = Brenvik::Sharing::QRCode::Encode(link, &why);
        if (!code) {
            std::fprintf(stderr, "zelvar-cli: --qr: %s\n", why.c_str());
            return kExitProblems;
        }
        const auto written =
            engine::files::writeBytes(arguments.qrFile, engine::encodePng(code->ToImage()));
        if (!written) {
            std::fprintf(stderr, "zelvar-cli: --qr: %s\n", written.error.c_str());
            return kExitProblems;
        }
    }
    std::printf("%s\n", link.c_str());
    return kExitOK;
}

// The language's built-in texts made current before the article loads, so that the article's
// data comes in that language too; null after printing why when the language is not shipped.
const Brenvik::BUtilities::Localisation::LocalisationLanguage*
UseLanguage(ArticleApplySession& session, const std::string& id) {
    using Brenvik::BUtilities::Localisation::LocalisationManager;
    LocalisationManager* manager = LocalisationManager::Instance();
    if (!manager) {
        manager = &session.GetWorld()
                       .createObject("LocalisationManager")
                       .addComponent<LocalisationManager>();
        manager->_bUseSystemLanguage = false; // the sheet's language is the one asked for
    }
    for (int frame = 0; frame < 600 && !manager->StartUpFinished(); ++frame) {
        session.Step();
    }
    if (!manager->HasLanguage(id)) {
        const auto ids = manager->LanguageIDsAvailable();
        std::string list;
        for (const std::string& available : ids.value_or(std::vector<std::string>{})) {
            list += (list.empty() ? "" : ", ") + available;
        }
        std::fprintf(stderr,
                     "zelvar-cli: --language %s: no such language; the shipped ones are %s\n",
                     id.c_str(), list.empty() ? "none" : list.c_str());
        return nullptr;
    }
    if (!manager->HasPreferredLanguage(id)) {
        std::vector<std::string> preferred = manager->PreferredLanguages();
        preferred.push_back(id);
        manager->SetPreferredLanguages(std::move(preferred));
    }
    ZelvarAppSettings::AppSettings().SetLanguageID(id); // the manager's current language
    return manager->GetLanguage(id).get();
}

// The sheet's own words from the language's texts; English where a text is missing.
Brenvik::Sharing::SpecSheetLabels
SheetLabels(const Brenvik::BUtilities::Localisation::LocalisationLanguage& language) {
    Brenvik::Sharing::SpecSheetLabels labels;
    const auto take = [&](const char* id, std::string& into) {
        if (const auto found = language.IDToTexts.find(id);
            found != language.IDToTexts.end() && !found->second.empty()) {
            into = found->second;
        }
    };
    take("SheetHeading", labels.heading);
    take("SheetSku", labels.sku);
    take("SheetConfiguration", labels.options);
    take("PanelPriceLabel", labels.price);
    take("SheetLink", labels.link);
    take("SheetDate", labels.date);
    take("SheetDesign", labels.design);
    return labels;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

int RunSheet(const Arguments& arguments) {
    using namespace Brenvik::Sharing;
    ArticleApplySession session(arguments.dataFolder);
    if (!session.Ready()) {
        std::fprintf(stderr, "zelvar-cli: sheet: %s\n", session.Error().c_str());
        return kExitProblems;
    }
    std::string why;
    const auto fonts = SpecSheetFonts::Shipped(&why);
    if (!fonts) {
        std::fprintf(stderr, "zelvar-cli: sheet: %s\n", why.c_str());
        return kExitProblems;
    }
    const auto* language = UseLanguage(session, arguments.language);
    if (!language) {
        return kExitProblems;
    }
    if (!arguments.website.empty()) {
        ZelvarAppSettings::AppSettings().SetWebsiteID(arguments.website);
    }
    ArticleInstance* instance = SpawnConfigured(arguments, session);
    if (!instance) {
        return kExitProblems;
    }
    const auto& configuration = instance->ArticleConfigurationCurrent();
    const std::string base = !arguments.base.empty() ? arguments.base
                             : configuration         ? configuration->ShareURL().value_or("")
                                                     : "";
    if (base.empty()) {
        std::fprintf(stderr, "zelvar-cli: sheet: the configuration has no share address; give "
                             "the link's with --base URL\n");
        return kExitProblems;
    }

    const auto studio = ArticlePhotoStudio::Create(&why);
    if (!studio) {
        std::fprintf(stderr, "zelvar-cli: sheet: cannot render on this machine: %s\n", why.c_str());
        return kExitNoGpu;
    }
    const auto picture =
        studio->Photograph(session.GetWorld(), *instance, SheetPhotoSettings(), &why);
    if (!picture) {
        std::fprintf(stderr, "zelvar-cli: sheet: cannot render the article: %s\n", why.c_str());
        return kExitNoGpu;
    }

    SpecSheetContent content = SpecSheet::Describe(
        *instance, [](double price) { return ZelvarAppSettings::AppSettings().FormatPrice(price); },
        base);
    content.date = arguments.date.empty() ? Today() : arguments.date;
    content.labels = SheetLabels(*language);
    const auto pdf = SpecSheet::Build(content, *picture, *fonts, &why);
    if (!pdf) {
        std::fprintf(stderr, "zelvar-cli: sheet: %s\n", why.c_str());
        return kExitProblems;
    }
    if (const auto written = engine::files::writeBytes(arguments.out, *pdf); !written) {
        std::fprintf(stderr, "zelvar-cli: sheet: %s\n", written.error.c_str());
        return kExitProblems;
    }
    std::printf("%s\n", arguments.out.c_str());
    return kExitOK;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "ar-play") {
        StderrLogSink log(false);
        return RunArPlay(argc, argv, ZELVAR_CLI_DATA_DIR);
    }
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments)) {
        return kExitUsage;
    }
    if (arguments.help) {
        PrintUsage(stdout);
        return kExitOK;
    }
    StderrLogSink log(arguments.verbose);
    if (arguments.command == "lang") {
        return RunLang(arguments);
    }
    if (arguments.command == "apply") {
        return RunApply(arguments);
    }
    if (arguments.command == "link") {
        return RunLink(arguments);
    }
    if (arguments.command == "sheet") {
        return RunSheet(arguments);
    }
    if (arguments.command == "thumbnails") {
        return RunThumbnails(arguments);
    }
    Documents documents;
    if (!ReadDocuments(arguments, documents)) {
        return kExitUsage;
    }
    if (arguments.command == "check") {
        return RunCheck(arguments, documents, log);
    }
    if (arguments.command == "sku") {
        return RunSKU(arguments, documents);
    }
    return RunExport(arguments, documents, log);
}
