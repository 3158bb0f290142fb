#pragma once
// The base of the selection's visualisations (the outline, the brackets): follows one article
// instance and its change notifications, and tells the derived class what happened.
//
//     visualisation.SetArticleInstanceCurrent(&instance); // ArticleChanged(instance), Active(true)
//     ... a configuration or option change: HandleArticleInstanceConfigurationChanged(instance)
//     visualisation.SetArticleInstanceCurrent(nullptr);   // ArticleChanged(null), Active(false)
//
// Writing a different instance stops listening to the old one, stores the new one, calls
// ArticleChanged, listens to the new one (its post-change event, its destruction and every
// working option's SKU change) and sets Active to whether an instance is set. Writing the same
// instance again changes nothing. The instance's destruction, and this component's own, clear
// the current instance. The selection handling of the scene sets it from outside.
//
// Scene-file field: "_articleInstanceCurrent" (taken over when the component starts).

#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Brenvik::Rendering {

class ArticleSelectionVisualisation : public engine::Component {
public:
    Zelvar::ArticleInstance* ArticleInstanceCurrent() const { return _listened.get(); }
    void SetArticleInstanceCurrent(Zelvar::ArticleInstance* articleInstance);

    // The slots, in the base's order; the base does nothing in each.
    virtual void SetActive(bool active) {}
    virtual void ArticleChanged(Zelvar::ArticleInstance* articleInstance) {}
    virtual void HandleArticleInstanceConfigurationChanged(Zelvar::ArticleInstance& instance) {}
    virtual void HandleArticleInstanceTransformableChanged(Zelvar::ArticleInstance& instance) {}

    // As a scene file sets it; the component takes it over when it starts.
    engine::Ref<Zelvar::ArticleInstance> _articleInstanceCurrent;

protected:
    void onStart() override;
    void onDestroy() override;

private:
    void Listen(Zelvar::ArticleInstance& instance);
    void StopListening();

    engine::Ref<Zelvar::ArticleInstance> _listened;
    engine::ListenerId _postListener = 0;
    Zelvar::ArticleInstance::Listeners _listeners; // option changes and destruction
};

} // namespace Brenvik::Rendering
