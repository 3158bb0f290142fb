#include "rendering/ArticleSelectionVisualisation.h"

namespace Brenvik::Rendering {

void ArticleSelectionVisualisation::SetArticleInstanceCurrent(
    Zelvar::ArticleInstance* articleInstance) {
    if (articleInstance == _listened.get()) {
        return;
    }
    StopListening();
    _articleInstanceCurrent = engine::Ref<Zelvar::ArticleInstance>(articleInstance);
    _listened = _articleInstanceCurrent;
    ArticleChanged(articleInstance);
    if (articleInstance) {
        Listen(*articleInstance);
    }
    SetActive(articleInstance != nullptr);
}

void ArticleSelectionVisualisation::Listen(Zelvar::ArticleInstance& instance) {
    _postListener = instance._onConfigurationChangedPost.addListener(
        [this](const Zelvar::ArticleInstanceConfigurationChangedArgument&) {
            if (Zelvar::ArticleInstance* current = _listened.get()) {
                HandleArticleInstanceConfigurationChanged(*current);
            }
        });
    _listeners = instance.AddListener(
        nullptr,
        [this](const Zelvar::ArticleInstance::OptionChangedArgument&) {
            if (Zelvar::ArticleInstance* current = _listened.get()) {
                HandleArticleInstanceConfigurationChanged(*current);
            }
        },
        [this](Zelvar::ArticleInstance&) { SetArticleInstanceCurrent(nullptr); });
}

void ArticleSelectionVisualisation::StopListening() {
    if (Zelvar::ArticleInstance* old = _listened.get()) {
        old->_onConfigurationChangedPost.removeListener(_postListener);
        old->RemoveListener(_listeners);
    }
    _postListener = 0;
    _listeners = {};
    _listened = {};
}

void ArticleSelectionVisualisation::onStart() {
    if (Zelvar::ArticleInstance* set = _articleInstanceCurrent.get();
        set && set != _listened.get()) {
        SetArticleInstanceCurrent(set);
    }
}

void ArticleSelectionVisualisation::onDestroy() {
    if (_listened) {
        SetArticleInstanceCurrent(nullptr);
    }
}

} // namespace Brenvik::Rendering
