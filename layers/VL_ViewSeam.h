#pragma once
// Opening and closing the app's named screens from the layers, until the view manager is in the
// tree: the name of the open view is kept here, and an installed handler (the view manager, or a
// test) is told of each switch. An empty name closes the open view. Main thread only.
#include <functional>
#include <string>

class VL_ViewSeam {
public:
    static void switch2View(const std::string& name) {
        current() = name;
        if (handler()) handler()(name);
    }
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
