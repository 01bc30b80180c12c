/*
 * Starts scene loads and polls them in a routine until they finish, then runs the caller's
 * callback. The routine belongs to the loader object, which awake keeps alive across scene changes
 * so the wait is not cut short. SorvinLoadScene skips this path and asks the world directly, as it
 * needs no callback.
 */
#include "app/SorvinAsyncSceneLoaderUtil.h"

#include "platform/core/Routine.h"
#include "platform/core/World.h"

namespace {

SorvinAsyncSceneLoaderUtil::Starter& starter() {
    static SorvinAsyncSceneLoaderUtil::Starter s;
    return s;
}

// Parameters are taken by value because the routine outlives the call that started it.
plat::Routine waitForLoad(std::shared_ptr<plat::AsyncOperation> op,
                          SorvinAsyncSceneLoaderUtil::Action callback) {
    while (!op->isDone)
        co_await plat::nextFrame();
    if (callback) callback();
}

} // namespace

void SorvinAsyncSceneLoaderUtil::awake() {
    world().dontDestroyOnLoad(&sceneObject());
}

void SorvinAsyncSceneLoaderUtil::loadSceneAsync(const std::string& sceneName, Action callback,
                                                plat::LoadSceneMode mode) {
    std::shared_ptr<plat::AsyncOperation> op =
        starter() ? starter()(sceneName, mode) : world().loadSceneAsync(sceneName, mode);
    // A load that could not be started ends here, and the callback is not run.
    if (!op) return;
    startRoutine(waitForLoad(std::move(op), std::move(callback)));
}

void SorvinAsyncSceneLoaderUtil::unloadScene(const std::string& sceneName) {
    world().unloadScene(sceneName);
}

void SorvinAsyncSceneLoaderUtil::setStarter(Starter s) {
    starter() = std::move(s);
}

void SorvinLoadScene::start() {
    if (loadOnStart) loadScene();
}

void SorvinLoadScene::loadScene() {
    // An empty name means nothing to load.
    if (!sceneName.empty()) world().loadSceneAsync(sceneName, plat::LoadSceneMode::Additive);
}
