#pragma once
// The "Login" scene: the login screen's four panels (first step, address known, login form, sign-up
// form) with their controller, over the transport, the loading messages and the message boxes.

namespace vallora {

void registerLoginScene();

} // namespace vallora
