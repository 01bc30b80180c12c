#pragma once
// Shows and hides the screens ("views") of a scene by name. Each view is described by a record that
// names an object template; the view is created from it the first time any code names it (or at the
// manager's start when the record asks), as a new root object whose first child is the view itself.
// Showing and hiding switch that child on and off; deleting destroys the root, and the next use
// creates the view afresh. Names are compared exactly. A name that no record or several records
// have, or a template that cannot be built, makes every operation do nothing. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"

#include <string>
#include <string_view>
#include <vector>

namespace plat {
class SceneObject;
}

// One view of the scene; filled by the scene builder.
struct VL_AppView {
    std::string viewTemplate;        // the template's name, which is the view's name
    bool displayOnStart = false;     // create and show at the manager's start
    bool instantiateOnStart = false; // create hidden at the start (when not displayOnStart)
    bool alwaysVisible = false;      // hideAllViews leaves it alone
    bool fullscreen = true;          // covers the map: counts for getCurrentView and isAFullScreenViewOpen
    plat::Handle<plat::SceneObject> instance; // the live view (the root's first child)
    plat::Handle<plat::SceneObject> root;     // the object the template was built on
};

class Vallora_AppViewManager : public KaltoSingleton<Vallora_AppViewManager> {
public:
    static constexpr std::string_view kTypeName = "Vallora_AppViewManager";
    static constexpr const char* kViewChangeEvent = "view_change";
    static constexpr const char* kViewNameParameter = "view-name";

    std::vector<VL_AppView> AppViews;
    std::string lastView;

    // lastView = getCurrentView(), hideAllViews(), displayView(name). "" closes the open screen.
    void switch2View(const std::string& viewName);
    // Creates the view when needed, logs "view_change", shows it.
    void displayView(const std::string& viewName);
    // Creates the view when needed, then destroys it (deleteView) or hides it.
    void hideView(const std::string& viewName, bool deleteView);
    void hideAllViews();
    // The last record, in list order, whose live view is full-screen and active in the hierarchy.
    std::string getCurrentView() const;
    std::string getLastView() const { return lastView; }
    bool isAFullScreenViewOpen() const;
    // Creates the view when needed and hides it, without an event.
    void instantiateView(const std::string& viewName);
    // The start: displayOnStart records are shown, instantiateOnStart ones created hidden.
    void initViews();

    // The live view of that name, or null (creates nothing).
    plat::SceneObject* findLiveView(std::string_view viewName) const;

protected:
    void start() override { initViews(); }

private:
    // The record's live view, created from its template when it has none; null on any failure.
    plat::SceneObject* findOrCreate(const std::string& viewName);
    VL_AppView* recordOf(std::string_view viewName);
};
