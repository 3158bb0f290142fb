#pragma once
// A developer's tool: walks every combination of options of every configuration of the selected
// article, lets the article validate each one, and collects those the article accepts unchanged:
// as a sorted list of SKU texts in the log, or (with _getQueryList) as link texts per
// configuration, saved as one CSV file per configuration (or one text file with saveAsTXTfile).
// Each accepted combination is shown on the model for a frame and raises _onArticleSKUSet, so
// screenshots or exports can be bound to it.
//
//     iterator._getSceneObject = &selection;
//     iterator._getQueryList = true;
//     iterator.Iterate();                  // or release the key K
//     // later: <output folder>/ARV-F.csv with one link per line
//
// The validation of all combinations runs at once (ArticleInstanceConfigWalk); showing the
// accepted ones takes two frames each. Filters: with _skipFiltering false, configurations whose
// SKU contains Filter1 or Filter2 are skipped; with _useSKUFilter, only configurations whose SKU
// contains Filter1 are collected (an empty Filter1 is in every SKU).
//
// Files go below the output folder (_sOutputFolder, by default the application's data folder);
// configuration names become file names with every character other than letters, digits, "-",
// "_" and "." replaced by "_", and a path that leaves the folder is refused. CSV cells are
// quoted where they hold a quote, comma or line break, and a cell beginning with "=", "+", "-"
// or "@" is written as a quoted text with a leading "'" so that a spreadsheet does not run it.

#include "BUtilities/Types/Pair.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/BoundEvent.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Brenvik::AR {
class GetSceneObject;
}
namespace Brenvik::Zelvar {
class ArticleConfiguration;
class ArticleInstance;
class ArticleSKU;
} // namespace Brenvik::Zelvar

namespace Brenvik::Sharing {

class ArticleInstanceConfigIterator : public engine::Component {
public:
    using ArticleSKUArgumentEvent = engine::BoundEvent<const Zelvar::ArticleSKU&>;

    // An option-group ID and the SKUs of all its options.
    class PairStringStringArray
        : public BUtilities::Types::DotNetExtended::Pair<std::string, std::vector<std::string>> {
    public:
        using Pair::Pair;
    };

    // A mixed-radix counter: one digit per option group, the last digit counting fastest.
    class Counter {
    public:
        explicit Counter(std::vector<std::int32_t> limits);
        void Increment();
        // The first digit reached its limit (at once for no digits or a zero limit).
        bool Done() const;
        const std::vector<std::int32_t>& Current() const { return _iCurrents; }

    private:
        std::vector<std::int32_t> _iCurrents;
        std::vector<std::int32_t> _iLimits;
        std::int32_t _iSize = 0;
        bool _bOverflow = false;
    };

    const char* typeName() const override { return "ArticleInstanceConfigIterator"; }

    // Starts the walk for the selected article; nothing without one or while a walk runs.
    void Iterate();
    bool IsRunning() const { return _bRunning; }

    static std::vector<PairStringStringArray> GetOptions(const Zelvar::ArticleConfiguration* ac);
    // The configuration SKU and, per group of the current configuration, the group and its
    // option, in the links' short form without "?" and base.
    static std::string
    GetCurrentConfigAsLink(const Zelvar::ArticleInstance& selectedArticleInstance);

    // Write below the output folder; false, with "Error saving file: " and the cause, on failure.
    bool SaveTextFile(const std::string& text, const std::string& filePath) const;
    bool SaveCSVFile(const std::vector<std::string>& data, const std::string& fileName) const;

    // One CSV cell, quoted and defused where needed.
    static std::string CSVCell(const std::string& text);
    // A configuration name as a file name.
    static std::string SafeFileName(const std::string& name);

    // Whether the key was released this frame; set by the input layer (and tests).
    static inline std::function<bool(char key)> KeyReleased;

    // Set in the scene.
    engine::Ref<AR::GetSceneObject> _getSceneObject;
    bool _useSKUFilter = true;
    std::string _skuFilter = "ARV";
    bool _getQueryList = false;
    ArticleSKUArgumentEvent _onArticleSKUSet;
    bool _skipFiltering = true;
    std::string Filter1;
    std::string Filter2;
    bool saveAsTXTfile = false;
    std::string filePath = "ConfigExport";
    std::string _sOutputFolder; // empty: the application's data folder

protected:
    void onUpdate() override;

private:
    engine::Routine<> Walk(engine::Ref<Zelvar::ArticleInstance> instance);
    std::string OutputFolder() const;

    bool _bRunning = false;
};

} // namespace Brenvik::Sharing
