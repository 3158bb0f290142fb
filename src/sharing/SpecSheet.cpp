/*
 * Turns a configured article into plain text content, then sets that content on A4 pages with
 * libHaru; SpecSheetContent is all the two steps share. Describe only reads the instance. Build
 * checks its inputs, opens a libHaru document, loads fonts and picture, and drives Layout, which
 * keeps a current page and a cursor moving down it. The order of Layout's calls matters: NewPage
 * comes first because drawing needs a page, and Footer last because it draws on whichever page is
 * then current. Without ZELVAR_HAVE_PDF, Describe and the font search still work and Build reports
 * a failure.
 */
#include "sharing/SpecSheet.h"

#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionExtension.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/platform/Resources.h"
#include "engine/text/Font.h"
#include "sharing/GetDirectLink.h"
#include "sharing/QRCode.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#if ZELVAR_HAVE_PDF
#include <hpdf.h>
#endif

namespace Brenvik::Sharing {

namespace {

constexpr const char* kLog = "[SpecSheet] ";

// The cause is logged even when the caller passes no error string, so a null error loses nothing
// but the returned text.
bool Fail(std::string* error, const std::string& why) {
    engine::log::error(kLog + why);
    if (error) {
        *error = why;
    }
    return false;
}

// An empty text counts as missing here, so a blank title or description falls through to the
// fallback just as an absent one does.
std::string Or(const std::optional<std::string>& text, const std::string& fallback = {}) {
    return text && !text->empty() ? *text : fallback;
}

// The option chosen in a group: the instance's working option, else the SKU's entry.
std::shared_ptr<Zelvar::ArticleConfigurationOption>
ChosenOption(const Zelvar::ArticleInstance& instance,
             Zelvar::ArticleConfigurationOptionGroup& group, const Zelvar::ArticleSKU& sku) {
    // A group without an IDName is looked up under the empty string in both places below.
    const std::string id = Or(group.IDName());
    // The working option wins over the SKU's entry; the SKU is consulted only when the instance
    // has no working option for this group or that one has no current choice.
    if (const auto* working = instance.GetArticleInstanceOption(id)) {
        if (working->ConfigurationOptionCurrent()) {
            return working->ConfigurationOptionCurrent();
        }
    }
    // Find separates two cases that both end in null here: no entry for the group at all (null
    // pointer), and an entry that holds no value (empty optional).
    const std::optional<std::string>* entry = sku.ConfigurationOptionsSKUs().Find(id);
    const auto all = group.OptionCollectionAllOptions();
    if (!entry || !*entry || !all) {
        return nullptr;
    }
    // The SKU holds only the option's SKU text, so the option object is found by comparing it with
    // the group's options; the first match wins. Null slots are skipped, and no match gives null,
    // which Describe turns into an empty option name.
    for (const auto& option : all->Options()) {
        if (option && option->SKU() == **entry) {
            return option;
        }
    }
    return nullptr;
}

} // namespace

std::optional<SpecSheetFonts> SpecSheetFonts::Shipped(std::string* error) {
    SpecSheetFonts fonts;
    // Each shipped file name is paired with the field that receives its path. The fields start
    // empty, so an empty field after the folder search means the file was found nowhere.
    for (const auto& [name, into] : {std::pair{engine::Font::kShippedRegular, &fonts.regular},
                                     std::pair{engine::Font::kShippedBold, &fonts.bold}}) {
        for (const std::string& folder : engine::resources::searchFolders()) {
            const std::filesystem::path path = std::filesystem::path(folder) / name;
            std::error_code ignored;
            if (std::filesystem::is_regular_file(path, ignored)) {
                *into = path.string();
                // The first folder that has the file wins, so the order of searchFolders decides
                // between duplicates.
                break;
            }
        }
        if (into->empty()) {
            Fail(error,
                 std::string("the shipped font '") + name + "' is missing from the resources");
            // One missing face drops the whole result, even if the other was found, since the
            // sheet is set with both.
            return std::nullopt;
        }
    }
    return fonts;
}

SpecSheetContent SpecSheet::Describe(const Zelvar::ArticleInstance& instance,
                                     const PriceFormatter& formatPrice,
                                     const std::string& linkBase) {
    SpecSheetContent content;
    const auto& configuration = instance.ArticleConfigurationCurrent();
    const Zelvar::ArticleSKU sku = instance.ArticleSKU();
    content.sku = sku.SKU();
    // The article's enum name is the title of last resort: it stands when there is no
    // configuration and when the configuration's title is absent or empty.
    content.title = std::string(engine::enumName(instance.Article));
    if (!configuration) {
        // Without a configuration the content carries just the SKU and the title; the price and
        // the link stay empty too.
        return content;
    }
    content.title = Or(configuration->Title(), content.title);
    content.designer = Or(configuration->Designer());
    if (const std::string year = Or(configuration->DesignYear()); !year.empty()) {
        // The comma appears only between two parts: a designer and 2019 give "name, 2019", while a
        // year alone gives "2019".
        content.designer += (content.designer.empty() ? "" : ", ") + year;
    }
    content.description = Or(configuration->Description(), Or(configuration->ShortDesription()));
    for (const auto& group : configuration->ArticelConfigurationOptionGroups()) {
        if (!group) {
            continue;
        }
        SpecSheetRow row;
        row.group = Or(group->Title(), Or(group->IDName()));
        const auto option = ChosenOption(instance, *group, sku);
        // A chosen option for which no title comes back is shown by its SKU. A group with nothing
        // chosen still gets its row, with an empty option, so the sheet lists the same groups
        // whatever is selected.
        row.option =
            option ? Zelvar::ArticleConfigurationOptionExtension::GetConcreteTitle(option, true)
                         .value_or(Or(option->SKU()))
                   : std::string();
        content.options.push_back(std::move(row));
    }
    // With no formatter set the price stays empty, and Configuration then leaves out the whole
    // price block.
    if (formatPrice) {
        content.price = formatPrice(static_cast<double>(instance.Price()));
    }
    if (!linkBase.empty()) {
        content.link = BuildDirectLink(instance, linkBase);
    }
    return content;
}

#if !ZELVAR_HAVE_PDF

bool SpecSheet::Available() {
    return false;
}

std::optional<std::vector<std::uint8_t>> SpecSheet::Build(const SpecSheetContent&,
                                                          const engine::Image&,
                                                          const SpecSheetFonts&,
                                                          std::string* error) {
    Fail(error, "this build cannot write PDF files");
    return std::nullopt;
}

#else

namespace {

// The PDF writer reports errors through this handler; it only records the first one, so that
// nothing jumps out of the writer and every call returns normally. The build checks it after
// each step that can fail.
struct WriterError {
    HPDF_STATUS code = HPDF_OK;
    HPDF_STATUS detail = 0;
};

void OnWriterError(HPDF_STATUS code, HPDF_STATUS detail, void* data) {
    auto* error = static_cast<WriterError*>(data);
    // HPDF_OK marks the record as unused. Later errors are often mere consequences of the first,
    // so overwriting it would hide the real cause.
    if (error->code == HPDF_OK) {
        error->code = code;
        error->detail = detail;
    }
}

std::string Hex(HPDF_STATUS code) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "0x0000";
    for (int i = 0; i < 4; ++i) {
        // Digits are filled from the right: for 0x1025, i = 0 puts '5' at index 5 and i = 3 puts
        // '1' at index 2. Only the low 16 bits are shown.
        text[5 - i] = digits[(code >> (4 * i)) & 0xF];
    }
    return text;
}

// Owns the document.
struct Document {
    HPDF_Doc pdf = nullptr;
    // Runs on every early return in Build. Freeing the document also frees its pages, fonts and
    // images, so no handle taken from it may be used afterwards.
    ~Document() {
        if (pdf) {
            HPDF_Free(pdf);
        }
    }
};

// A4 in points, and the layout's measures.
constexpr float kPageWidth = 595.276f;
constexpr float kPageHeight = 841.89f;
constexpr float kMargin = 48.0f;
// 595.276 - 2 * 48 = 499.276 points, the width available to pictures and paragraphs.
constexpr float kContentWidth = kPageWidth - 2 * kMargin;
constexpr float kQRSize = 80.0f; // 28 mm: a phone reads it from a printed page at arm's length
constexpr float kFooterHeight = kQRSize + 26.0f; // kept free at the bottom of every page

// A type of its own keeps a grey level from being swapped with the sizes and coordinates that
// stand beside it in the drawing calls. In PDF, 0 is black and 1 is white.
struct Grey {
    float level;
};
constexpr Grey kInk{0.11f};
constexpr Grey kMuted{0.42f};
constexpr Grey kRule{0.80f};

// Bytes of the UTF-8 sequence that starts with this byte (1 for a stray continuation byte).
std::size_t SequenceLength(unsigned char lead) {
    // Tested from the longest form down, because each lower bound also admits the longer ones: the
    // euro sign starts with 0xE2 and gives 3, ß starts with 0xC3 and gives 2.
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

// Places blocks from top to bottom. PDF coordinates start at the lower left corner, so moving down
// means subtracting from _y. What _y stands for depends on the block: Paragraph and Title use it
// as the baseline of the next line, Picture and Row as the top edge of their box. The gaps
// subtracted after a block take that change into account.
class Layout {
public:
    Layout(HPDF_Doc pdf, HPDF_Font regular, HPDF_Font bold, const SpecSheetContent& content)
        : _pdf(pdf), _regular(regular), _bold(bold), _content(content) {}

    float Width(HPDF_Font font, float size, const std::string& text) const {
        if (text.empty()) {
            return 0.0f;
        }
        const HPDF_TextWidth width =
            HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(text.data()),
                                static_cast<HPDF_UINT>(text.size()));
        // libHaru gives widths in thousandths of the font size, so 5000 units at 10 points are 50
        // points.
        return static_cast<float>(width.width) * size / 1000.0f;
    }

    // The text broken into lines no wider than width: at blanks, and inside a word (between
    // characters) only when the word alone is too wide, as a long address is.
    std::vector<std::string> Wrap(HPDF_Font font, float size, const std::string& text,
                                  float width) const {
        std::vector<std::string> lines;
        std::string line;
        std::size_t start = 0;
        // The bound is inclusive so that the last word is handled when end equals the text's
        // length; start then becomes length + 1 and ends the loop. Empty text yields no lines at
        // all.
        while (start <= text.size()) {
            std::size_t end = text.find_first_of(" \n", start);
            if (end == std::string::npos) {
                end = text.size();
            }
            std::string word = text.substr(start, end - start);
            // Further blanks come through as empty words: those at the start of a line vanish,
            // while those between words on one line are kept.
            const std::string joined = line.empty() ? word : line + " " + word;
            if (Width(font, size, joined) <= width) {
                line = joined;
            } else {
                if (!line.empty()) {
                    lines.push_back(line);
                }
                line.clear();
                // Breaks up a word that is too wide by itself. Each round removes at least one
                // character, so the loop ends; what remains starts the next line and can still be
                // joined by the following word.
                while (Width(font, size, word) > width) {
                    std::size_t cut = 0;
                    std::size_t punctuation = 0; // after the last "+", "/", "?" or "&" that fits
                    std::size_t next = 0;
                    while (next < word.size()) {
                        const std::size_t step =
                            SequenceLength(static_cast<unsigned char>(word[next]));
                        // The test on cut lets the first character through whatever its width.
                        // Without it a column narrower than one character would give empty pieces
                        // forever.
                        if (cut > 0 && Width(font, size, word.substr(0, next + step)) > width) {
                            break;
                        }
                        if (std::string_view("+/?&").find(word[next]) != std::string_view::npos) {
                            punctuation = next + step;
                        }
                        next += step;
                        cut = next;
                    }
                    // Prefers to break after punctuation, so that an address splits between its
                    // parts. When the last fitting character is itself punctuation, both positions
                    // are equal and nothing changes.
                    if (punctuation > 0 && punctuation < cut) {
                        cut = punctuation;
                    }
                    lines.push_back(word.substr(0, cut));
                    word.erase(0, cut);
                }
                line = word;
            }
            if (end < text.size() && text[end] == '\n') {
                // A line feed ends the line even if it is empty, so two in a row give an empty
                // line: Text draws nothing for it, but Paragraph still moves down by one leading.
                lines.push_back(line);
                line.clear();
            }
            start = end + 1;
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
        return lines;
    }

    void Text(HPDF_Font font, float size, Grey grey, float x, float baseline,
              const std::string& text) {
        if (text.empty()) {
            return;
        }
        // The fill grey is page state that Footer also changes for the code, so it is set anew for
        // each text instead of being assumed.
        HPDF_Page_SetGrayFill(_page, grey.level);
        HPDF_Page_BeginText(_page);
        HPDF_Page_SetFontAndSize(_page, font, size);
        HPDF_Page_TextOut(_page, x, baseline, text.c_str());
        HPDF_Page_EndText(_page);
    }

    void RightText(HPDF_Font font, float size, Grey grey, float right, float baseline,
                   const std::string& text) {
        // The width is measured with the same font and size that Text then uses; if they differed,
        // the text would miss the right edge.
        Text(font, size, grey, right - Width(font, size, text), baseline, text);
    }

    void Rule(float y, Grey grey, float width = 0.6f) {
        // Stroke grey is separate from the fill grey used by Text, so drawing a rule does not
        // change the text colour.
        HPDF_Page_SetGrayStroke(_page, grey.level);
        HPDF_Page_SetLineWidth(_page, width);
        HPDF_Page_MoveTo(_page, kMargin, y);
        HPDF_Page_LineTo(_page, kPageWidth - kMargin, y);
        HPDF_Page_Stroke(_page);
    }

    // A new page with the heading line; the flow continues below it.
    void NewPage() {
        _page = HPDF_AddPage(_pdf);
        HPDF_Page_SetSize(_page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
        const float baseline = kPageHeight - kMargin - 8.0f;
        // The heading goes through Text and Rule, which never call Need, so starting a page cannot
        // trigger another one. The baseline is 841.89 - 48 - 8 = 785.89, which puts the rule at
        // 777.89 and the first _y at 763.89.
        Text(_bold, 9.0f, kMuted, kMargin, baseline, "ZELVAR");
        RightText(_regular, 9.0f, kMuted, kPageWidth - kMargin, baseline, _content.labels.heading);
        Rule(baseline - 8.0f, kRule);
        _y = baseline - 22.0f;
    }

    // Makes room for a block of this height: a new page when it would run into the footer.
    void Need(float height) {
        // The limit is 48 + 106 = 154 points, 14 above the footer's rule at 140. Every page keeps
        // this room because it is not known until the end which page will be the last. Call it
        // before reading _y for a block, since a new page resets _y.
        if (_y - height < kMargin + kFooterHeight) {
            NewPage();
        }
    }

    void Picture(HPDF_Image image, int pixelsWide, int pixelsHigh) {
        float width = kContentWidth;
        float height = width * static_cast<float>(pixelsHigh) / static_cast<float>(pixelsWide);
        const float tallest = 340.0f;
        // Width and height shrink by the same factor. A 1600 x 1200 picture at full width would be
        // 374.46 points high; it becomes 453.33 x 340 and is centred with about 23 points on
        // either side.
        if (height > tallest) {
            width *= tallest / height;
            height = tallest;
        }
        Need(height);
        HPDF_Page_DrawImage(_page, image, kMargin + (kContentWidth - width) / 2.0f, _y - height,
                            width, height);
        _y -= height + 34.0f;
    }

    void Paragraph(HPDF_Font font, float size, float leading, Grey grey, const std::string& text) {
        for (const std::string& line : Wrap(font, size, text, kContentWidth)) {
            // Room is asked for line by line, so a long paragraph can continue on the next page
            // between two of its lines.
            Need(leading);
            Text(font, size, grey, kMargin, _y, line);
            _y -= leading;
        }
    }

    void Title() {
        const std::vector<std::string> lines = Wrap(_bold, 22.0f, _content.title, kContentWidth);
        for (const std::string& line : lines) {
            Need(28.0f);
            Text(_bold, 22.0f, kInk, kMargin, _y, line);
            _y -= 28.0f;
        }
        if (!_content.designer.empty()) {
            Paragraph(_regular, 10.5f, 15.0f, kMuted,
                      _content.labels.design + ": " + _content.designer);
        }
        _y -= 6.0f;
        if (!_content.description.empty()) {
            Paragraph(_regular, 10.5f, 15.0f, kInk, _content.description);
        }
        _y -= 14.0f;
    }

    // Label and value rows in two columns, a thin rule under each.
    void Row(const std::string& label, const std::string& value, HPDF_Font valueFont) {
        const float labelWidth = 150.0f;
        const float valueX = kMargin + labelWidth + 12.0f;
        const auto labels = Wrap(_regular, 10.0f, label, labelWidth);
        const auto values = Wrap(valueFont, 10.5f, value, kPageWidth - kMargin - valueX);
        // The taller column sets the row's height. The 1 keeps a row with empty label and value at
        // full height, so its rule does not land on the text above.
        const std::size_t count = std::max<std::size_t>({labels.size(), values.size(), 1});
        const float height = 5.0f + 14.0f * static_cast<float>(count);
        // The whole row is reserved at once, so label and value are not split across pages. A row
        // of one line takes 5 + 14 = 19 points: its baseline is 14 below the top and its rule 5
        // below that.
        Need(height);
        float baseline = _y - 14.0f;
        for (std::size_t i = 0; i < count; ++i, baseline -= 14.0f) {
            if (i < labels.size()) {
                Text(_regular, 10.0f, kMuted, kMargin, baseline, labels[i]);
            }
            if (i < values.size()) {
                Text(valueFont, 10.5f, kInk, valueX, baseline, values[i]);
            }
        }
        _y -= height;
        Rule(_y, kRule, 0.4f);
    }

    void Configuration() {
        // Keeps the heading from standing alone at the foot of a page: after the 8 points down to
        // the rule, 52 remain, enough for an SKU row of up to three lines (47 points).
        Need(60.0f);
        Text(_bold, 12.0f, kInk, kMargin, _y, _content.labels.options);
        _y -= 8.0f;
        Rule(_y, kInk, 0.8f);
        Row(_content.labels.sku, _content.sku, _regular);
        for (const SpecSheetRow& row : _content.options) {
            Row(row.group, row.option.empty() ? "–" : row.option, _regular);
        }
        if (!_content.price.empty()) {
            // Covers the 30 + 12 = 42 points used below, so the price label and the amount stay on
            // one page. The 30 come first because Row left _y on its rule and the large figures
            // need height above their baseline.
            Need(44.0f);
            _y -= 30.0f;
            Text(_bold, 12.0f, kInk, kMargin, _y, _content.labels.price);
            RightText(_bold, 22.0f, kInk, kPageWidth - kMargin, _y, _content.price);
            _y -= 12.0f;
        }
    }

    // The link and its code at the bottom of the current page, with the date.
    void Footer(const std::optional<QRCode>& code) {
        const float top = kMargin + kQRSize + 12.0f;
        Rule(top, kRule);
        const float qrX = kMargin;
        const float qrY = kMargin;
        const float labelBaseline = qrY + kQRSize - 10.0f;
        RightText(_regular, 9.0f, kMuted, kPageWidth - kMargin, labelBaseline,
                  _content.labels.date + " " + _content.date);
        // Without a link there is no code, and the footer consists of the rule and the date.
        if (!code) {
            return;
        }
        const float module = kQRSize / static_cast<float>(code->Size());
        HPDF_Page_SetGrayFill(_page, 0.0f);
        for (int y = 0; y < code->Size(); ++y) {
            int x = 0;
            while (x < code->Size()) {
                if (!code->Dark(x, y)) {
                    ++x;
                    continue;
                }
                // Neighbouring dark modules in a row become one rectangle: if modules 3 to 6 are
                // dark, run is 3 and x stops at 7, giving a width of 4 modules. Rows count from
                // the top while PDF counts from the bottom, hence the subtraction from the code's
                // upper edge.
                const int run = x;
                while (x < code->Size() && code->Dark(x, y)) {
                    ++x;
                }
                // Squares a hair larger than a module, so no white seams show between them.
                HPDF_Page_Rectangle(_page, qrX + module * static_cast<float>(run),
                                    qrY + kQRSize - module * static_cast<float>(y + 1) - 0.02f,
                                    module * static_cast<float>(x - run) + 0.02f, module + 0.04f);
            }
        }
        // Paints all the gathered rectangles as one path. It must come before the next Text,
        // because libHaru does not begin text while a path is open. Overlaps stay filled, as the
        // fill uses the nonzero winding rule.
        HPDF_Page_Fill(_page);

        const float textX = qrX + kQRSize + 18.0f;
        const float textWidth = kPageWidth - kMargin - textX;
        float baseline = labelBaseline;
        // The date shares the label's first baseline at the right edge, so the label is wrapped to
        // what the date leaves free, less a 12-point gap.
        const float dateWidth =
            Width(_regular, 9.0f, _content.labels.date + " " + _content.date) + 12.0f;
        for (const std::string& line :
             Wrap(_bold, 10.5f, _content.labels.link, textWidth - dateWidth)) {
            Text(_bold, 10.5f, kInk, textX, baseline, line);
            baseline -= 13.0f;
        }
        baseline -= 3.0f;
        // The address in the room down to the code's bottom edge: smaller type for a long one.
        float size = 8.5f;
        std::vector<std::string> lines = Wrap(_regular, size, _content.link, textWidth);
        // The last baseline must not fall below the code. After a label of one line the address
        // starts at 102: six lines at 8.5 points would end at 102 - 55 = 47, under the limit of
        // 48, so the size drops to 8, where they end at 49.5. Each step wraps again because
        // smaller type may need fewer lines. The size goes no lower than 5.
        while (size > 5.0f &&
               baseline - (size + 2.5f) * static_cast<float>(lines.size() - 1) < qrY) {
            size -= 0.5f;
            lines = Wrap(_regular, size, _content.link, textWidth);
        }
        // Taken before the loop moves the baseline, as it is the upper edge of the clickable area.
        // After the loop, baseline + size lies 2.5 points below the last line's baseline.
        const float linkTop = baseline + size;
        for (const std::string& line : lines) {
            Text(_regular, size, Grey{0.25f}, textX, baseline, line);
            baseline -= size + 2.5f;
        }
        // The address and the code open the configuration when clicked in a viewer.
        const HPDF_Rect linkArea{textX, baseline + size, kPageWidth - kMargin, linkTop};
        const HPDF_Rect codeArea{qrX, qrY, qrX + kQRSize, qrY + kQRSize};
        for (const HPDF_Rect& area : {linkArea, codeArea}) {
            HPDF_Annotation annotation =
                HPDF_Page_CreateURILinkAnnot(_page, area, _content.link.c_str());
            // A border width of 0 removes the frame that viewers would otherwise draw around a
            // link.
            HPDF_LinkAnnot_SetBorderStyle(annotation, 0.0f, 0, 0);
        }
    }

private:
    HPDF_Doc _pdf;
    HPDF_Font _regular;
    HPDF_Font _bold;
    // A reference, so the content must outlive the layout; in Build it belongs to the caller.
    const SpecSheetContent& _content;
    HPDF_Page _page = nullptr;
    float _y = 0.0f;
};

// RGB over white, top row first, as the PDF stores an image.
std::vector<HPDF_BYTE> OverWhite(const engine::Image& picture) {
    const std::size_t count =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    std::vector<HPDF_BYTE> rgb(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* pixel = picture.rgba.data() + i * 4;
        const unsigned alpha = pixel[3];
        for (int c = 0; c < 3; ++c) {
            // Blends straight, not premultiplied, colour with white; the 127 rounds to nearest. A
            // channel of 100 at alpha 51 gives (5100 + 52020 + 127) / 255 = 224. Alpha 255 keeps
            // the value and alpha 0 gives 255.
            rgb[i * 3 + static_cast<std::size_t>(c)] =
                static_cast<HPDF_BYTE>((pixel[c] * alpha + 255u * (255u - alpha) + 127u) / 255u);
        }
    }
    return rgb;
}

} // namespace

bool SpecSheet::Available() {
    return true;
}

std::optional<std::vector<std::uint8_t>> SpecSheet::Build(const SpecSheetContent& content,
                                                          const engine::Image& picture,
                                                          const SpecSheetFonts& fonts,
                                                          std::string* error) {
    // OverWhite reads four bytes per pixel without checking, so the buffer must match the stated
    // size exactly.
    if (picture.empty() || picture.rgba.size() != static_cast<std::size_t>(picture.width) *
                                                      static_cast<std::size_t>(picture.height) *
                                                      4) {
        Fail(error, "the sheet needs the article's picture");
        return std::nullopt;
    }
    for (const std::string* face : {&fonts.regular, &fonts.bold}) {
        std::error_code ignored;
        if (face->empty() || !std::filesystem::is_regular_file(*face, ignored)) {
            Fail(error, "the font file '" + *face + "' does not exist");
            return std::nullopt;
        }
    }
    std::optional<QRCode> code;
    if (!content.link.empty()) {
        std::string why;
        code = QRCode::Encode(content.link, &why);
        // The code is made before the PDF is started, so a link that cannot be encoded costs no
        // font loading or image conversion.
        if (!code) {
            Fail(error, "the link cannot go on the sheet: " + why);
            return std::nullopt;
        }
    }

    // Declared before the document so that it is destroyed after it: libHaru keeps this pointer
    // for its handler until HPDF_Free.
    WriterError writerError;
    const auto failed = [&](const char* step) {
        if (writerError.code == HPDF_OK) {
            return false;
        }
        Fail(error, std::string("the PDF writer failed ") + step + " (error " +
                        Hex(writerError.code) + ", detail " + std::to_string(writerError.detail) +
                        ")");
        return true;
    };
    Document document;
    document.pdf = HPDF_New(OnWriterError, &writerError);
    if (!document.pdf) {
        Fail(error, "the PDF writer cannot start (out of memory)");
        return std::nullopt;
    }
    HPDF_Doc pdf = document.pdf;
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    // Must come before HPDF_GetFont, which can find the "UTF-8" encoding only once it is
    // registered.
    HPDF_UseUTFEncodings(pdf);
    HPDF_SetInfoAttr(pdf, HPDF_INFO_CREATOR, "Zelvar");
    // HPDF_TRUE embeds the font in the PDF, so the sheet looks the same where the font is not
    // installed.
    const char* regularName = HPDF_LoadTTFontFromFile(pdf, fonts.regular.c_str(), HPDF_TRUE);
    const char* boldName = HPDF_LoadTTFontFromFile(pdf, fonts.bold.c_str(), HPDF_TRUE);
    if (failed("to read the fonts") || !regularName || !boldName) {
        return std::nullopt;
    }
    HPDF_Font regular = HPDF_GetFont(pdf, regularName, "UTF-8");
    HPDF_Font bold = HPDF_GetFont(pdf, boldName, "UTF-8");
    const std::vector<HPDF_BYTE> rgb = OverWhite(picture);
    HPDF_Image image =
        HPDF_LoadRawImageFromMem(pdf, rgb.data(), static_cast<HPDF_UINT>(picture.width),
                                 static_cast<HPDF_UINT>(picture.height), HPDF_CS_DEVICE_RGB, 8);
    if (failed("to take the picture") || !regular || !bold || !image) {
        return std::nullopt;
    }

    Layout layout(pdf, regular, bold, content);
    layout.NewPage();
    layout.Picture(image, picture.width, picture.height);
    layout.Title();
    layout.Configuration();
    layout.Footer(code);
    if (failed("to lay the sheet out")) {
        return std::nullopt;
    }

    HPDF_SaveToStream(pdf);
    if (failed("to write the file")) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(HPDF_GetStreamSize(pdf));
    // Rewinds the stream; reading starts at its current position.
    HPDF_ResetStream(pdf);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size() - filled);
        const HPDF_STATUS status = HPDF_ReadFromStream(pdf, bytes.data() + filled, &size);
        // size goes in as the room left and comes back as the bytes delivered. It is added before
        // the status is looked at, because the read that reports the end of the stream can still
        // have brought data.
        filled += size;
        if (status == HPDF_STREAM_EOF || size == 0) {
            break;
        }
        if (status != HPDF_OK) {
            failed("to hand the file over");
            return std::nullopt;
        }
    }
    bytes.resize(filled);
    engine::log::info(std::string(kLog) + "Built a sheet of " + std::to_string(bytes.size()) +
                      " bytes for " + content.sku);
    return bytes;
}

#endif

} // namespace Brenvik::Sharing
