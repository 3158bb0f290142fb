#include "model-behaviours/Visibility/ArticleInstanceOptionChangedSetActiveByState.h"

namespace Brenvik::ModelBehaviours {

void ArticleInstanceOptionChangedSetActiveByState::HandleArticleInstanceOptionSKUChanged(
    const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
    const Zelvar::ArticleInstanceOption* option = args.ArticleInstanceOption();
    if (!_go || !option) {
        return;
    }
    _go->setActive(option->Available());
}

} // namespace Brenvik::ModelBehaviours
