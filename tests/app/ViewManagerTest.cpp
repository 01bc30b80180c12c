// The view manager over test templates, and the real map scene's views.
#include "app/Vallora_AppView.h"
#include "app/Vallora_AppViewManager.h"
#include "app/Vallora_switchView.h"
#include "app/scenes/MapScene.h"
#include "platform/core/Scene.h"
#include "platform/services/Analytics.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/app/MapSceneRun.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a view remembers; a fresh view starts at 0.
struct ViewState : plat::Component {
    // Tests write a number here to recognise an instance: it survives hiding and showing, and is
    // back at 0 once the view has been rebuilt.
    int visits = 0;
};

// Gives the named templates one child, "Content", under the root. That child is what findLiveView
// returns, so a view's root is its parent. "Unregistered" is left out on purpose, as a record
// refers to it.
void registerTestTemplates() {
    for (const char* name :
         {"Chrome", "TopoList", "TopoDetails", "ReplayView", "Twice", "BothFlags", "Prepared"})
        plat::registerTemplate(name, [](plat::SceneObject& root) {
            plat::SceneObject::create("Content", &root)->addComponent<ViewState>();
        });
    plat::registerTemplate("Hollow", [](plat::SceneObject&) {}); // builds no view object
}

// The scene's records, in list order.
std::vector<VL_AppView> records() {
    // Sets the template name alone; the other fields keep the defaults of VL_AppView, which make a
    // view full-screen and not shown at start.
    auto rec = [](const char* name) {
        VL_AppView v;
        v.viewTemplate = name;
        return v;
    };
    // The order is part of the test data: TopoDetails stands after TopoList, and the case with two
    // open full-screen views depends on that.
    std::vector<VL_AppView> out;
    VL_AppView chrome = rec("Chrome");
    chrome.displayOnStart = chrome.alwaysVisible = true;
    // Not being full-screen keeps this view out of getCurrentView and isAFullScreenViewOpen
    // although it is visible all the time.
    chrome.fullscreen = false;
    out.push_back(chrome);
    out.push_back(rec("TopoList"));
    out.push_back(rec("TopoDetails"));
    out.push_back(rec("ReplayView"));
    // Two records with the same name make the name ambiguous, and the manager then treats it like
    // an unknown one.
    out.push_back(rec("Twice"));
    out.push_back(rec("Twice"));
    out.push_back(rec("Hollow"));
    out.push_back(rec("Unregistered"));
    VL_AppView both = rec("BothFlags");
    both.displayOnStart = both.instantiateOnStart = true;
    both.fullscreen = false;
    out.push_back(both);
    VL_AppView prepared = rec("Prepared");
    prepared.instantiateOnStart = true;
    out.push_back(prepared);
    return out;
}

// Runs a real manager in a small world and records its analytics, so tests can check both what is
// visible and what was logged.
struct ViewManager : ::testing::Test {
    std::shared_ptr<plat::RecordingAnalytics> events = std::make_shared<plat::RecordingAnalytics>();
    std::unique_ptr<vtest::SceneHarness> h;
    // Not owned: it belongs to the world inside h and is stale as soon as h is reset or replaced.
    Vallora_AppViewManager* views = nullptr;

    void SetUp() override {
        registerTestTemplates();
        plat::setAnalytics(events);
    }
    void TearDown() override {
        // The world ends while the recorder is still installed; the analytics go afterwards.
        h.reset();
        plat::setAnalytics(nullptr);
    }
    // A fresh world whose manager holds `list` and has started.
    void start(std::vector<VL_AppView> list) {
        // Ends the old world before the next one is built. The assignment alone would construct
        // the new harness while the old one was still alive.
        h.reset();
        h = std::make_unique<vtest::SceneHarness>();
        views = placeService<Vallora_AppViewManager>(*plat::SceneObject::create("Views"));
        // The records must be in place before the first step, because the manager starts in that
        // frame and shows or prepares views from this list.
        views->AppViews = std::move(list);
        events->clear();
        h->step();
    }
    // A view can exist and still be hidden. activeInHierarchy also looks at the parents, so a view
    // under an inactive root counts as not shown; a view not created gives false as well.
    bool shown(const char* name) const {
        plat::SceneObject* v = views->findLiveView(name);
        return v && v->activeInHierarchy();
    }
    bool created(const char* name) const { return views->findLiveView(name) != nullptr; }
    // Keeps the order of the events and repeats, so a test can tell one showing from two.
    std::vector<std::string> viewChanges() const {
        std::vector<std::string> out;
        for (const auto& e : events->events())
            if (e.name == "view_change") out.push_back(e.text("view-name"));
        return out;
    }
};

TEST_F(ViewManager, StartShowsAndPreparesTheViewsTheirRecordsAskFor) {
    start(records());
    EXPECT_TRUE(shown("Chrome"));
    EXPECT_TRUE(shown("BothFlags")) << "both start flags: shown";
    EXPECT_TRUE(created("Prepared"));
    EXPECT_FALSE(shown("Prepared"));
    EXPECT_FALSE(created("TopoList")) << "created on first use";
    // Logged during the start frame, before the test cleared the recorder: check the recorder from a
    // manager started with one displayOnStart record.
    h.reset();
    h = std::make_unique<vtest::SceneHarness>();
    events->clear();
    views = placeService<Vallora_AppViewManager>(*plat::SceneObject::create("Views"));
    views->AppViews = records();
    h->step();
    // Follows the record order. BothFlags appears once in spite of its two flags, and Prepared is
    // missing because creating a view hidden logs nothing.
    EXPECT_EQ(viewChanges(), (std::vector<std::string>{"Chrome", "BothFlags"}));
    const auto& first = events->events().front();
    // Fatal, since the next line reads the first parameter.
    ASSERT_EQ(first.parameters.size(), 1u);
    EXPECT_EQ(first.parameters[0].name, "view-name");
}

TEST_F(ViewManager, EdgeCasesOverTheTestTemplates) {
    // The two functions take the fixture as an argument and capture nothing, so the loop below can
    // give them a fresh world for each row.
    struct Case {
        const char* what;
        std::function<void(ViewManager&)> act;
        std::function<void(ViewManager&)> check;
    };
    const Case cases[] = {
        {"closing with \"\" hides the open screen and remembers it, without an event",
         [](ViewManager& t) {
             t.views->switch2View("TopoList");
             // Drops the event of opening TopoList, so the empty list checked later speaks for the
             // closing alone.
             t.events->clear();
             t.views->switch2View("");
         },
         [](ViewManager& t) {
             EXPECT_FALSE(t.shown("TopoList"));
             EXPECT_TRUE(t.created("TopoList"));
             EXPECT_EQ(t.views->getLastView(), "TopoList");
             EXPECT_TRUE(t.viewChanges().empty());
             EXPECT_TRUE(t.shown("Chrome"));
         }},
        {"going back returns to the screen below",
         [](ViewManager& t) {
             t.views->switch2View("TopoList");
             t.views->switch2View("TopoDetails");
             // After two switches the last view is TopoList, the screen that was open before
             // TopoDetails, so switching to it works as a back button.
             t.views->switch2View(t.views->getLastView());
         },
         [](ViewManager& t) {
             EXPECT_TRUE(t.shown("TopoList"));
             EXPECT_FALSE(t.shown("TopoDetails"));
             EXPECT_EQ(t.views->getCurrentView(), "TopoList");
             EXPECT_EQ(t.viewChanges(), (std::vector<std::string>{"TopoList", "TopoDetails", "TopoList"}));
         }},
        {"showing a visible view logs again and changes nothing else",
         [](ViewManager& t) {
             t.views->displayView("TopoList");
             // Marks this instance. If the second displayView built the view again, the 3 would be
             // lost.
             t.views->findLiveView("TopoList")->getComponent<ViewState>()->visits = 3;
             t.views->displayView("TopoList");
         },
         [](ViewManager& t) {
             EXPECT_EQ(t.viewChanges(), (std::vector<std::string>{"TopoList", "TopoList"}));
             EXPECT_EQ(t.views->findLiveView("TopoList")->getComponent<ViewState>()->visits, 3);
         }},
        {"a deleted replay view comes back fresh from its template",
         [](ViewManager& t) {
             t.views->switch2View("ReplayView");
             t.views->findLiveView("ReplayView")->getComponent<ViewState>()->visits = 5;
             // True asks for deletion, not just hiding. The switch that follows comes in the same
             // frame, while the old root is still in the world, so the manager must not pick up
             // the dying object.
             t.views->hideView("ReplayView", true);
             t.views->switch2View("ReplayView");
         },
         [](ViewManager& t) {
             // Ends this check alone if it fails, before the pointer below is used; the loop goes
             // on with the next case.
             ASSERT_TRUE(t.shown("ReplayView"));
             EXPECT_EQ(t.views->findLiveView("ReplayView")->getComponent<ViewState>()->visits, 0);
             t.h->step(); // the old root goes at the end of the frame
             // Counts roots by name, as a lookup would stop at the first match and miss a leftover
             // duplicate.
             std::size_t roots = 0;
             for (plat::SceneObject* r : t.h->world().rootObjects())
                 roots += r->name() == "ReplayView";
             EXPECT_EQ(roots, 1u);
             EXPECT_TRUE(t.shown("ReplayView"));
         }},
        {"with two full-screen views shown, the later record is current",
         [](ViewManager& t) {
             // Shown in reverse order on purpose: TopoList is opened last, yet TopoDetails is
             // current because its record comes later in the list.
             t.views->displayView("TopoDetails");
             t.views->displayView("TopoList");
         },
         [](ViewManager& t) {
             EXPECT_EQ(t.views->getCurrentView(), "TopoDetails");
             EXPECT_TRUE(t.views->isAFullScreenViewOpen());
         }},
        {"a view whose root other code deactivated is neither current nor open",
         [](ViewManager& t) {
             t.views->displayView("TopoList");
             // Deactivates the root while the content object keeps its own active flag, so
             // checking that flag alone would still report the view as open.
             t.views->findLiveView("TopoList")->parent()->setActive(false);
         },
         [](ViewManager& t) {
             EXPECT_EQ(t.views->getCurrentView(), "");
             EXPECT_FALSE(t.views->isAFullScreenViewOpen());
         }},
        {"an always-visible view survives switches but not its own hiding",
         [](ViewManager& t) {
             t.views->switch2View("TopoList");
             t.views->hideAllViews();
         },
         [](ViewManager& t) {
             EXPECT_TRUE(t.shown("Chrome"));
             EXPECT_FALSE(t.shown("TopoList"));
             // Shown at start but not marked always visible, so hideAllViews takes it down too.
             EXPECT_FALSE(t.shown("BothFlags"));
             t.views->hideView("Chrome", false);
             EXPECT_FALSE(t.shown("Chrome"));
             EXPECT_TRUE(t.created("Chrome"));
         }},
        {"unknown, shared, hollow and unregistered names do nothing",
         [](ViewManager& t) {
             t.views->switch2View("TopoList");
             t.events->clear();
             // Five ways to fail: no record, wrong letter case, two records for one name, a
             // template that builds no view, and a template that was not registered.
             for (const char* name : {"Nope", "topolist", "Twice", "Hollow", "Unregistered"}) {
                 t.views->displayView(name);
                 t.views->instantiateView(name);
                 t.views->hideView(name, true);
             }
         },
         [](ViewManager& t) {
             EXPECT_TRUE(t.viewChanges().empty());
             EXPECT_TRUE(t.shown("TopoList")) << "nothing else changed";
             for (const char* name : {"Twice", "Hollow", "Unregistered"})
                 EXPECT_FALSE(t.created(name)) << name;
             // Objects marked for removal leave at the end of a frame, so the search of the roots
             // waits for one step.
             t.h->step();
             for (plat::SceneObject* r : t.h->world().rootObjects())
                 EXPECT_NE(r->name(), "Hollow") << "a failed creation leaves nothing behind";
         }},
        {"switching to an unknown name still closes the open screen",
         [](ViewManager& t) {
             t.views->switch2View("TopoList");
             // The open screen is closed before the new name turns out to match nothing, so the
             // result is the same as switching to an empty name.
             t.views->switch2View("Nope");
         },
         [](ViewManager& t) {
             EXPECT_EQ(t.views->getLastView(), "TopoList");
             EXPECT_EQ(t.views->getCurrentView(), "");
         }},
        {"hiding a view never created creates it hidden",
         [](ViewManager& t) { t.views->hideView("TopoDetails", false); },
         [](ViewManager& t) {
             // TopoDetails has no start flag, so hideView itself must have built it. No event
             // follows, because the view did not become visible.
             EXPECT_TRUE(t.created("TopoDetails"));
             EXPECT_FALSE(t.shown("TopoDetails"));
             EXPECT_TRUE(t.viewChanges().empty());
         }},
        {"a switch button opens its view",
         [](ViewManager&) {
             // The button gets no reference to the manager; it has to find the running one itself.
             auto* button = plat::SceneObject::create("TopoButton")->addComponent<Vallora_switchView>();
             button->viewName = "TopoList";
             button->switchView();
         },
         [](ViewManager& t) { EXPECT_EQ(t.views->getCurrentView(), "TopoList"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(records());
        // Removes the events of the start frame, so what a check sees was caused by its own act.
        events->clear();
        c.act(*this);
        c.check(*this);
    }

    // With no records, no name matches.
    start({});
    views->switch2View("TopoList");
    EXPECT_EQ(views->getCurrentView(), "");
    EXPECT_FALSE(views->isAFullScreenViewOpen());
    EXPECT_TRUE(viewChanges().empty());
}

TEST_F(ViewManager, AFailedCreationIsLogged) {
    start(records());
    // Opened after the start, so both messages must come from the two calls below.
    vtest::LogCapture log;
    views->displayView("Hollow");
    views->displayView("Unregistered");
    EXPECT_TRUE(log.contains("View \"Hollow\""));
    EXPECT_TRUE(log.contains("View \"Unregistered\""));
}

TEST_F(ViewManager, AStandAloneViewShowsItsContentThenRunsItsActions) {
    start({});
    plat::SceneObject* content = plat::SceneObject::create("Panel");
    auto* view = plat::SceneObject::create("Host")->addComponent<Vallora_AppView>();
    view->viewContent = content;
    std::vector<std::string> ran;
    // The action notes the state of the content at the moment it runs, which proves that the
    // content is switched before the actions are called.
    view->viewShowActions = {[&] { ran.push_back(content->activeSelf() ? "shown" : "hidden"); }};
    // The empty entry checks that a null action in the list is skipped and not called.
    view->viewHideActions = {[&] { ran.push_back(content->activeSelf() ? "shown" : "hidden"); }, nullptr};
    view->hideView();
    view->showView();
    EXPECT_EQ(ran, (std::vector<std::string>{"hidden", "shown"}));
}

TEST_F(ViewManager, TheMapsOwnUiIsAViewThatStaysAndCoversNothing) {
    // Does not use start(), because the map scene brings its own manager with its own records.
    h = std::make_unique<vtest::SceneHarness>();
    vtest::MapSceneRun run(*h, vtest::MapSceneRun::closedHost());
    Vallora_AppViewManager* manager = Vallora_AppViewManager::Instance();
    ASSERT_NE(manager, nullptr);
    // The map's UI is the first view; the screens the map opens come after it.
    ASSERT_GE(manager->AppViews.size(), 1u);
    const VL_AppView& chrome = manager->AppViews[0];
    EXPECT_EQ(chrome.viewTemplate, vallora::kMapsCanvasView);
    // Begins at 1 to leave out the map's own UI at index 0.
    for (std::size_t i = 1; i < manager->AppViews.size(); ++i)
        EXPECT_FALSE(manager->AppViews[i].displayOnStart || manager->AppViews[i].alwaysVisible)
            << manager->AppViews[i].viewTemplate << ": only the map's UI shows at start";
    EXPECT_TRUE(chrome.alwaysVisible);
    EXPECT_FALSE(chrome.fullscreen);
    EXPECT_EQ(viewChanges(), (std::vector<std::string>{"MapsCanvas"}));
    ASSERT_NE(h->world().findObject("MapsCanvas/Overlay/Attribution"), nullptr);
    manager->switch2View("");
    EXPECT_FALSE(manager->isAFullScreenViewOpen());
    EXPECT_NE(h->world().findObject("MapsCanvas/Overlay"), nullptr) << "a switch keeps the map's UI";
    manager->hideView(vallora::kMapsCanvasView, false);
    // The view was hidden and not deleted, so a null result here means that findObject passes over
    // inactive objects. That is why the test can use it as a check for visibility.
    EXPECT_EQ(h->world().findObject("MapsCanvas/Overlay"), nullptr)
        << "hidden while another mode covers the map";
    manager->displayView(vallora::kMapsCanvasView);
    EXPECT_NE(h->world().findObject("MapsCanvas/Overlay/TileSpinner"), nullptr);
}

} // namespace
