#pragma once
// The loading overlay templates: "LoadingMessage_SpinnerFullScreen", a full-screen veil that
// catches the pointer, with a turning ring and a message line.
void registerLoadingMessageTemplates();
