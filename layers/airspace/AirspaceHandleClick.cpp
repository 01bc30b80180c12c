/*
 * Turns a short press and release over an airspace volume into a message box showing the name of
 * the object hit. update remembers when the press began and, on release, rules out long presses,
 * an open box and blocking UI before casting a ray. openLabel then sets messageBoxAlreadyOpened,
 * which stops further taps until a delay after OK.
 */
#include "layers/airspace/AirspaceHandleClick.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

void AirspaceHandleClick::update() {
    plat::World& w = sceneObject().world();
    const plat::Input& in = w.input();
    const auto now = static_cast<float>(w.time().time);
    const bool touch = in.touchCount() > 0;
    if (in.mouseButtonDown(0) || (touch && in.touch(0).phase == plat::TouchPhase::Began)) {
        isPointerDown = true;
        pointerDownTime = now;
    }
    if (!isPointerDown) return;
    if (!(in.mouseButtonUp(0) || (touch && in.touch(0).phase == plat::TouchPhase::Ended))) return;
    // Cleared before the checks below, so a rejected release still ends the press.
    isPointerDown = false;
    if (now - pointerDownTime > maxClickDuration || messageBoxAlreadyOpened) return;

    // The ended touch is still listed in this frame, so its own position is used.
    const plat::Vector2 screen = touch ? in.touch(0).position : in.mousePosition();
    // A tap on a button or a panel in front of a volume is theirs.
    if (plat::EventSystem* events = plat::EventSystem::find(w))
        for (const plat::RaycastResult& ui : events->raycastAll(screen))
            if (ui.layer != plat::layers::NonBlockingUI) return;
    const plat::Camera* camera = plat::Camera::main(w);
    if (!camera) return;
    auto hit =
        plat::Physics::raycast(w, camera->screenPointToRay(screen), plat::kInfiniteDistance, layerMask);
    const plat::Collider* collider = hit ? hit->collider.get() : nullptr;
    if (!collider) return;
    openLabel(collider->sceneObject().name());
}

void AirspaceHandleClick::openLabel(const std::string& label) {
    KaltoMessageBoxManager* boxes = KaltoMessageBoxManager::Instance();
    if (!boxes) return;
    // The box and the delayed routine can outlast this component, so they hold a handle and test
    // it instead of keeping a raw pointer.
    plat::Handle<AirspaceHandleClick> self(this);
    auto ok = [self] {
        VL_ExecuteNextFrameService* later = VL_ExecuteNextFrameService::Instance();
        if (!later) {
            // With nothing to run the delay, the flag is cleared at once; otherwise it would block
            // every later tap.
            if (AirspaceHandleClick* c = self.get()) c->messageBoxAlreadyOpened = false;
            return;
        }
        later->startRoutine(VL_ExecuteNextFrameService::waitSecondsRoutine(
            [self] {
                if (AirspaceHandleClick* c = self.get()) c->messageBoxAlreadyOpened = false;
            },
            kReopenDelaySeconds));
    };
    // Set only when a box really opened, so a refused one does not block the next tap.
    if (boxes->newMultipleButtonMessageBox(label, {kOkButtonName}, {ok})) messageBoxAlreadyOpened = true;
}
