#pragma once
#include <functional>
#include <string>
#include <vector>

namespace plat {

class SceneObject;

// A loaded scene: a name and the root objects that belong to it.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    std::vector<SceneObject*> rootObjects() const;

private:
    friend class World;
    friend class SceneObject;
    std::string name_;
    bool loaded_ = false;
    bool persistent_ = false; // the objects kept across single loads
    std::vector<SceneObject*> roots_;
};

// Scene builders by name: a builder creates the scene's objects (SceneObject::create) while the
// scene is being loaded; components get awake only after the builder returns.
using SceneBuilder = std::function<void(Scene&)>;
void registerScene(const std::string& name, SceneBuilder builder);
bool isSceneRegistered(const std::string& name);

// Object templates by name: the builder fills the given root object (named after the template)
// with components and children; awake runs after it returns.
using TemplateBuilder = std::function<void(SceneObject& root)>;
void registerTemplate(const std::string& name, TemplateBuilder builder);
bool isTemplateRegistered(const std::string& name);

enum class LoadSceneMode { Single, Additive };

// Progress of a scene loaded over frames.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0.f;
    std::function<void()> completed; // runs on the main thread when done
};

} // namespace plat
