/*
 * Applies `enable` afresh before each render of its camera, so a change shows at the next one.
 */
#include "app/debug/WireFrame.h"

#include "platform/render/Camera.h"

void WireFrame::onPreRender(plat::Component& camera) {
    auto* cam = dynamic_cast<plat::Camera*>(&camera);
    // Calls for cameras on other objects are ignored.
    if (!cam || &cam->sceneObject() != &sceneObject()) return;
    cam->setClearFlags(enable ? plat::CameraClearFlags::SolidColor : plat::CameraClearFlags::Skybox);
    cam->setWireframe(enable);
}
