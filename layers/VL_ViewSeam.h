#pragma once
// Opening and closing the app's named screens from the layers: the name of the open view is kept
// here, and each switch goes to the installed handler (a test's recorder) or, with none, to the
// scene's view manager when it holds one. An empty name closes the open view. Main thread only.
#include <functional>
#include <string>

class VL_ViewSeam {
public:
    static void switch2View(const std::string& name);
    static const std::string& currentView() { return current(); }
    static std::function<void(const std::string&)>& handler() {
        static std::function<void(const std::string&)> h;
        return h;
    }

private:
    static std::string& current() {
        static std::string name;
        return name;
    }
};
