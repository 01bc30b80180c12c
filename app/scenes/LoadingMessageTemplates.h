#pragma once
// The loading overlay templates: "LoadingMessage_SpinnerFullScreen", a full-screen veil that
// catches the pointer, with a turning ring and a message line.
#include <memory>

namespace plat {
struct Sprite;
}

void registerLoadingMessageTemplates();

// The turning ring of the loading indicators.
std::shared_ptr<plat::Sprite> loadingRingSprite();
