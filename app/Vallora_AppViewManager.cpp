/*
 * Keeps one record per named view and creates its object on demand. Showing, hiding and preparing
 * a view go through findOrCreate, which returns the live object or builds one and fills in the
 * record's handles. The queries and hideAllViews look only at live views and create nothing. Which
 * view is open is not stored but read from the objects' active state, so it stays right when other
 * code switches them.
 */
#include "app/Vallora_AppViewManager.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "services/VL_AnalyticsWrapper.h"

namespace {

bool live(const VL_AppView& v) {
    plat::SceneObject* o = v.instance.get();
    // An object already marked for destruction counts as gone, so a view deleted and named again
    // in the same frame is built afresh.
    return o && !o->destroyPending();
}

} // namespace

VL_AppView* Vallora_AppViewManager::recordOf(std::string_view viewName) {
    VL_AppView* found = nullptr;
    for (VL_AppView& v : AppViews) {
        if (v.viewTemplate != viewName) continue;
        if (found) return nullptr; // a name shared by several records names no view
        found = &v;
    }
    return found;
}

plat::SceneObject* Vallora_AppViewManager::findOrCreate(const std::string& viewName) {
    VL_AppView* record = recordOf(viewName);
    if (!record) return nullptr;
    if (live(*record)) return record->instance.get();
    plat::SceneObject* root = world().instantiate(record->viewTemplate, nullptr);
    if (!root) {
        plat::logErrorF("View \"{}\" could not be created from its template", viewName);
        return nullptr;
    }
    if (root->childCount() == 0) {
        plat::logErrorF("View \"{}\": its template holds no view object", viewName);
        world().destroy(root);
        return nullptr;
    }
    // Both handles are kept: instance is what gets shown and hidden, while hideView needs root to
    // destroy the whole built object.
    record->root = root;
    record->instance = root->child(0);
    return root->child(0);
}

plat::SceneObject* Vallora_AppViewManager::findLiveView(std::string_view viewName) const {
    const VL_AppView* found = nullptr;
    for (const VL_AppView& v : AppViews) {
        if (v.viewTemplate != viewName) continue;
        // The same rule as in recordOf: two records of one name give no view.
        if (found) return nullptr;
        found = &v;
    }
    return found && live(*found) ? found->instance.get() : nullptr;
}

void Vallora_AppViewManager::switch2View(const std::string& viewName) {
    // Must come before hideAllViews, since getCurrentView counts active views only and would miss
    // the one just hidden.
    lastView = getCurrentView();
    hideAllViews();
    displayView(viewName);
}

void Vallora_AppViewManager::displayView(const std::string& viewName) {
    plat::SceneObject* view = findOrCreate(viewName);
    if (!view) return;
    VL_AnalyticsWrapper::LogEvent(kViewChangeEvent, kViewNameParameter, viewName);
    view->setActive(true);
}

void Vallora_AppViewManager::hideView(const std::string& viewName, bool deleteView) {
    plat::SceneObject* view = findOrCreate(viewName);
    if (!view) return;
    if (deleteView) {
        VL_AppView* record = recordOf(viewName);
        plat::SceneObject* root = record ? record->root.get() : nullptr;
        // A record with an instance but no root has the view itself destroyed.
        world().destroy(root ? root : view);
        if (record) {
            // Cleared at once, so the record no longer refers to the object being destroyed.
            record->instance.reset();
            record->root.reset();
        }
    } else {
        view->setActive(false);
    }
}

void Vallora_AppViewManager::hideAllViews() {
    for (VL_AppView& v : AppViews)
        if (!v.alwaysVisible && live(v)) v.instance->setActive(false);
}

std::string Vallora_AppViewManager::getCurrentView() const {
    std::string current;
    // A later match overwrites an earlier one, and the result is empty when no full-screen view is
    // open. A view under an inactive parent does not count.
    for (const VL_AppView& v : AppViews)
        if (v.fullscreen && live(v) && v.instance->activeInHierarchy()) current = v.viewTemplate;
    return current;
}

bool Vallora_AppViewManager::isAFullScreenViewOpen() const {
    for (const VL_AppView& v : AppViews)
        if (v.fullscreen && live(v) && v.instance->activeInHierarchy()) return true;
    return false;
}

void Vallora_AppViewManager::instantiateView(const std::string& viewName) {
    if (plat::SceneObject* view = findOrCreate(viewName)) view->setActive(false);
}

void Vallora_AppViewManager::initViews() {
    // By index: a view's creation may run code that reads the list.
    for (std::size_t i = 0; i < AppViews.size(); ++i) {
        // Copied, because a reference into the record would dangle if the view's creation made the
        // list reallocate.
        const std::string name = AppViews[i].viewTemplate;
        if (AppViews[i].displayOnStart)
            displayView(name);
        else if (AppViews[i].instantiateOnStart)
            instantiateView(name);
    }
}
