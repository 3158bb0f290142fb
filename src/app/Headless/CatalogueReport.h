#pragma once
// Spawns every catalogue article once through the scene's article manager and logs, per article,
// where it came from, its default SKU and its price; then reports that it is done. The headless
// application runs it so that one command shows the whole catalogue working.
//
//     [Catalogue] TableArvelund: source Local, SKU ARV-F-100-OAK-STL-200-90, price 1290.00
//
// Articles are spawned one after another (each load is logged in order), and each instance is
// destroyed once reported.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Brenvik::App {

class CatalogueReport : public engine::Component {
public:
    const char* typeName() const override { return "CatalogueReport"; }

    struct Line {
        Brenvik::Zelvar::ArticlePrefab::EArticle article{};
        bool spawned = false;
        std::string source; // the catalogue item's source, by name
        std::string sku;    // the instance's SKU after initialisation
        float price = 0.0f;
    };

    // Called once every article has been reported (also when there is no article manager).
    std::function<void(const std::vector<Line>&)> onFinished;

    const std::vector<Line>& Lines() const { return _lines; }
    bool Finished() const { return _finished; }

    void onStart() override;

private:
    struct Pending {
        Line line;
        bool done = false;
    };

    engine::Routine<> Run();
    bool StartSpawn(Brenvik::Zelvar::ArticlePrefab::EArticle article);
    void ReportPending();
    void Finish();

    std::shared_ptr<Pending> _pending;
    std::vector<Line> _lines;
    bool _finished = false;
};

} // namespace Brenvik::App
