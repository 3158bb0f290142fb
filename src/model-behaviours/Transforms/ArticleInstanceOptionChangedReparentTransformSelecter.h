#pragma once
// Marks an object as a possible parent for ArticleInstanceOptionChangedReparentTransform: the
// attachment points of a model variant carry one with the ID the reparenting item searches for.

#include "engine/core/Component.h"

#include <string>

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedReparentTransformSelecter : public engine::Component {
public:
    const char* typeName() const override {
        return "ArticleInstanceOptionChangedReparentTransformSelecter";
    }

    const std::string& ID() const { return _sID; }

    std::string _sID;
};

} // namespace Brenvik::ModelBehaviours
