/*
 * Keeps two process-wide tables of functions by name, one for scenes and one for object templates,
 * each behind its own mutex. Registering stores a builder under its name. The detail lookups
 * return a copy, so the lock is released before the caller runs the builder, and a builder may
 * itself register more.
 */
#include "platform/core/Scene.h"

#include "platform/core/SceneObject.h"

#include <map>
#include <mutex>

namespace plat {
namespace {
template <typename B>
struct Registry {
    std::mutex mutex;
    std::map<std::string, B, std::less<>> builders;
};
// Built on the first call, so registration from another file's static initializers works in
// whatever order they run.
Registry<SceneBuilder>& scenes() {
    static Registry<SceneBuilder> r;
    return r;
}
Registry<TemplateBuilder>& templates() {
    static Registry<TemplateBuilder> r;
    return r;
}
} // namespace

std::vector<SceneObject*> Scene::rootObjects() const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : roots_)
        if (!o->destroyPending()) out.push_back(o);
    return out;
}

void registerScene(const std::string& name, SceneBuilder builder) {
    std::lock_guard lock(scenes().mutex);
    // A name registered again replaces the earlier builder.
    scenes().builders[name] = std::move(builder);
}
bool isSceneRegistered(const std::string& name) {
    std::lock_guard lock(scenes().mutex);
    return scenes().builders.count(name) != 0;
}
void registerTemplate(const std::string& name, TemplateBuilder builder) {
    std::lock_guard lock(templates().mutex);
    templates().builders[name] = std::move(builder);
}
bool isTemplateRegistered(const std::string& name) {
    std::lock_guard lock(templates().mutex);
    return templates().builders.count(name) != 0;
}

namespace detail {
SceneBuilder findSceneBuilder(const std::string& name) {
    std::lock_guard lock(scenes().mutex);
    auto it = scenes().builders.find(name);
    // An unknown name gives an empty function, which throws when called, so callers must test it
    // first.
    return it == scenes().builders.end() ? SceneBuilder{} : it->second;
}
TemplateBuilder findTemplateBuilder(const std::string& name) {
    std::lock_guard lock(templates().mutex);
    auto it = templates().builders.find(name);
    return it == templates().builders.end() ? TemplateBuilder{} : it->second;
}
} // namespace detail

} // namespace plat
