#pragma once
// One entry of the configurator's cache of menu trees: the tree built for one article instance,
// found again by the instance's identity number when that instance is configured once more.

#include "Zelvar/Menu/ConfiguratorMenuController.h"

#include <memory>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleToMenuReference {
public:
    // The instance's identity number (ArticleInstanceWrapper::GetInstanceID).
    int ArticleInstanceID = 0;
    // The top-level menus.
    std::vector<std::unique_ptr<ConfiguratorMenuController>> Menus;
    // Entries taken out of the tree because their sub-menus were too small to show. They are
    // kept here because the pool of clickable items may still name them until it is rebuilt.
    std::vector<std::unique_ptr<MenuItem>> RemovedItems;
};

} // namespace Brenvik::Zelvar
