#include "model-behaviours/Visibility/ArticleInstanceOptionChangedSetActiveByState.h"

void ArticleInstanceOptionChangedSetActiveByState::HandleArticleInstanceOptionSKUChanged(
    const ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
    const ArticleInstanceOption* option = args.ArticleInstanceOption();
    if (!_go || !option) {
        return;
    }
    _go->setActive(option->Available());
}
