#pragma once
// Marks a part of a model with a text tag, so scene components can find it when the article
// spawns (TaggedObjectSetActive). The engine's own object tag stays free for other uses.

#include "engine/core/Component.h"

#include <string>

namespace Brenvik::ModelBehaviours {

class TaggedObject : public engine::Component {
public:
    const char* typeName() const override { return "TaggedObject"; }

    const std::string& Tag() const { return _sTag; }

    std::string _sTag;
};

} // namespace Brenvik::ModelBehaviours
