#pragma once
// The "Login" scene until the login screen exists: the transport, the loading messages and the
// message boxes (with their templates) and the account service, under a canvas saying "Login".

namespace vtest {

void registerLoginTestScene();

} // namespace vtest
