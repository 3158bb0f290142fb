#pragma once
// The selection tracker: which of the articles in the scene the user works on (one or none).
//
//     tracker._onSelectionChanged.addListener([](GetSceneObject&, engine::SceneObject* go) {
//         showMenuFor(go); // null: nothing selected
//     });
//     tracker.SetSceneObjectSelected(&tappedPart); // selects the article the part belongs to
//
// The selected article's SelectionIndicator object is shown while it is selected and hidden
// when another (or none) is selected. Every write of a selection runs in full and raises
// _onSelectionChanged, also when the same article is selected again: the placement relies on
// that to show the indicator again after an instant move. The only write that does nothing is
// none while nothing is selected.
//
// The selection follows the article: when the selected article is destroyed, the selection
// becomes none (with the event). When the tracker itself is destroyed it clears the selection
// the same way, so listeners never hold on to a selection that has no owner.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Brenvik::Zelvar {
class ArticleInstance;
} // namespace Brenvik::Zelvar

namespace engine {
class SceneObject;
}

namespace Brenvik::AR {

class GetSceneObject : public engine::Component {
public:
    // (sender, the selected article's scene object or null)
    using SelectionChangedEvent = engine::Event<GetSceneObject&, engine::SceneObject*>;

    const char* typeName() const override { return "GetSceneObject"; }

    // The selected article's scene object; null when nothing is selected.
    engine::SceneObject* SceneObjectSelected() const;
    // Selects the ArticleInstance on the object or on its nearest parent that has one; an object
    // outside any article, or null, selects none.
    void SetSceneObjectSelected(engine::SceneObject* go);

    Zelvar::ArticleInstance* ArticleInstanceSelected() const {
        return _articleInstanceSelected.get();
    }
    void SetArticleInstanceSelected(Zelvar::ArticleInstance* articleInstance);

    // Shows the article's selection indicator and follows its destruction.
    void RegisterArticleInstance(Zelvar::ArticleInstance& articleInstance);
    // Hides the article's selection indicator and stops following its destruction.
    void UnregisterArticleInstance(Zelvar::ArticleInstance& articleInstance);
    // The selected article is going away: the selection becomes none. Other articles are ignored.
    void HandleAcrticleInstanceDestroyed(Zelvar::ArticleInstance& articleInstance);

    // Raised after each selection write.
    SelectionChangedEvent _onSelectionChanged;

    // The selected article; write it through SetArticleInstanceSelected.
    engine::Ref<Zelvar::ArticleInstance> _articleInstanceSelected;

protected:
    void onDestroy() override;

private:
    // The instance whose OnDestroyArticle holds our listener, and that listener.
    engine::Ref<Zelvar::ArticleInstance> _registered;
    engine::ListenerId _destroyListener = 0;
};

} // namespace Brenvik::AR
