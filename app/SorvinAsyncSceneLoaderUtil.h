#pragma once
// Scene loading over frames. The loader is a service kept across single loads, so that a load which
// replaces every scene still reaches its callback. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class SorvinAsyncSceneLoaderUtil : public KaltoSingleton<SorvinAsyncSceneLoaderUtil> {
public:
    static constexpr std::string_view kTypeName = "SorvinAsyncSceneLoaderUtil";
    using Action = std::function<void()>;
    // How a load is started: the world's loadSceneAsync unless a test replaces it.
    using Starter = std::function<std::shared_ptr<plat::AsyncOperation>(const std::string& name,
                                                                        plat::LoadSceneMode mode)>;

    // Starts the load and checks it, first at once and then once per frame; when it is done runs
    // `callback` once. A load that never completes never runs it. An action that uses a component
    // must capture a Handle to it: the load may replace its scene.
    void loadSceneAsync(const std::string& sceneName, Action callback,
                        plat::LoadSceneMode mode = plat::LoadSceneMode::Additive);
    // Starts unloading the scene; no completion callback.
    void unloadScene(const std::string& sceneName);

    static void setStarter(Starter starter);

protected:
    void awake() override;
};

// Loads `sceneName` additively over frames, at its start when `loadOnStart`.
class SorvinLoadScene : public plat::Component {
public:
    std::string sceneName;
    bool loadOnStart = true;

    void loadScene();

protected:
    void start() override;
};
