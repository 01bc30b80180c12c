/*
 * Edits one UTF-8 string whose caret is a byte offset, while the character limit and the public
 * caret position count code points. Typed input, polled in update while the field has focus, and
 * text set by code both end in refresh, which updates the text component and the placeholder
 * before listeners hear of a change. Selection callbacks from the event system open and close an
 * edit, and closing it raises the end event.
 */
#include "platform/ui/InputField.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

namespace plat::ui {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Takes one byte, then skips continuation bytes: from 0 in "é" (C3 A9) it returns 2. At the end it
// stays put, so Delete there yields an empty range.
std::size_t nextBoundary(const std::string& s, std::size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && isContinuation(static_cast<unsigned char>(s[i])))
        ++i;
    return i;
}

std::size_t prevBoundary(const std::string& s, std::size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && isContinuation(static_cast<unsigned char>(s[i])))
        --i;
    return i;
}

// Counts code points, not visible glyphs: a letter plus a combining accent is 2.
std::size_t countChars(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if (!isContinuation(static_cast<unsigned char>(c))) ++n;
    return n;
}

// Byte length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so 2 bytes; a stray 0xA9 matches
    // no pattern and gives 0.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // Rejecting a sequence cut off by the end of input keeps the reads below in range.
    if (len == 0 || i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k)
        if (!isContinuation(static_cast<unsigned char>(s[i + k]))) return 0;
    if (len == 2 && c < 0xC2) return 0; // overlong
    return len;
}

} // namespace

// The limit cuts between characters: limit 2 on "aéb" stops at byte 3. The caret goes to the end
// even when the text is unchanged.
void InputField::assign(std::string t, bool notify) {
    if (characterLimit_ > 0) {
        std::size_t chars = 0, i = 0;
        while (i < t.size() && chars < static_cast<std::size_t>(characterLimit_)) {
            i = nextBoundary(t, i);
            ++chars;
        }
        t.resize(i);
    }
    bool changed = t != text_;
    text_ = std::move(t);
    caret_ = text_.size();
    refresh();
    if (changed && notify) onValueChanged_.invoke(text_);
}

void InputField::setText(std::string t) {
    assign(std::move(t), true);
}
void InputField::setTextWithoutNotify(std::string t) {
    assign(std::move(t), false);
}

void InputField::setTextComponent(Text* t) {
    textComponent_ = t;
    refresh();
}

void InputField::setPlaceholder(Graphic* g) {
    placeholder_ = g;
    refresh();
}

// Zero or less means no limit. Reassigning the text applies a new limit at once and notifies only
// if something was cut.
void InputField::setCharacterLimit(int n) {
    characterLimit_ = n > 0 ? n : 0;
    assign(text_, true);
}

int InputField::caretPosition() const {
    return static_cast<int>(countChars(std::string_view(text_).substr(0, caret_)));
}

void InputField::setCaretPosition(int chars) {
    std::size_t i = 0;
    for (int n = 0; n < chars && i < text_.size(); ++n)
        i = nextBoundary(text_, i);
    caret_ = i;
}

void InputField::refresh() {
    if (Text* t = textComponent_.get()) t->setText(text_);
    if (Graphic* p = placeholder_.get()) p->setEnabled(text_.empty());
}

void InputField::activateInputField() {
    if (!isInteractable()) return;
    EventSystem& es = EventSystem::current(world());
    if (es.selected() == &sceneObject())
        onSelect();
    else
        es.setSelected(&sceneObject());
}

void InputField::deactivateInputField() {
    if (!focused_) return;
    EventSystem* es = EventSystem::find(world());
    if (es && es->selected() == &sceneObject())
        es->setSelected(nullptr); // calls onDeselect
    else
        endEdit(false);
}

// The focus guard stops a repeated select from overwriting original_, the text that Escape
// restores.
void InputField::onSelect() {
    if (focused_ || !isInteractable()) return;
    focused_ = true;
    original_ = text_;
    caret_ = text_.size();
}

void InputField::onDeselect() {
    endEdit(false);
}

void InputField::onDisable() {
    deactivateInputField();
}

// Focus is cleared before any listener runs, so a nested call returns at the guard and the end
// event is not raised twice.
void InputField::endEdit(bool cancelled) {
    if (!focused_) return;
    focused_ = false;
    if (cancelled) assign(original_, true);
    onEndEdit_.invoke(text_);
}

// Control characters are dropped, newline and tab included, so a typed line break enters only
// through the Return branch of update.
void InputField::insert(std::string_view utf8) {
    std::string add;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t len = sequenceLength(utf8, i);
        if (len == 0) { // not UTF-8: dropped
            ++i;
            continue;
        }
        auto c = static_cast<unsigned char>(utf8[i]);
        bool control = len == 1 && (c < 0x20 || c == 0x7F);
        if (!control) add.append(utf8.substr(i, len));
        i += len;
    }
    if (add.empty()) return;
    if (characterLimit_ > 0) {
        // The min keeps the unsigned subtraction from wrapping: limit 5 with 7 characters present
        // gives 5 - 5 = 0.
        std::size_t room =
            static_cast<std::size_t>(characterLimit_) -
            std::min<std::size_t>(countChars(text_), static_cast<std::size_t>(characterLimit_));
        std::size_t i = 0, n = 0;
        while (i < add.size() && n < room) {
            i = nextBoundary(add, i);
            ++n;
        }
        add.resize(i);
        if (add.empty()) return;
    }
    text_.insert(caret_, add);
    caret_ += add.size();
    refresh();
    onValueChanged_.invoke(text_);
}

void InputField::erase(std::size_t from, std::size_t to) {
    if (from >= to || to > text_.size()) return;
    text_.erase(from, to - from);
    caret_ = from;
    refresh();
    onValueChanged_.invoke(text_);
}

void InputField::update() {
    if (!focused_) return;
    Input& in = world().input();
    if (in.keyDown(Key::Escape)) {
        // Listeners run inside endEdit, so the handle must be tested before any member is touched
        // again.
        Handle<InputField> self(this);
        endEdit(true);
        if (!self) return; // a listener destroyed the field
        if (EventSystem* es = EventSystem::find(world()); es && es->selected() == &sceneObject())
            es->setSelected(nullptr);
        return;
    }
    if (in.keyDown(Key::Backspace)) erase(prevBoundary(text_, caret_), caret_);
    if (in.keyDown(Key::Delete)) erase(caret_, nextBoundary(text_, caret_));
    if (in.keyDown(Key::LeftArrow)) caret_ = prevBoundary(text_, caret_);
    if (in.keyDown(Key::RightArrow)) caret_ = nextBoundary(text_, caret_);
    if (in.keyDown(Key::Home)) caret_ = 0;
    if (in.keyDown(Key::End)) caret_ = text_.size();
    if (!in.inputString().empty()) insert(in.inputString());
    // Handled after the typed text, so a submitted value includes characters that arrived in the
    // same frame.
    if (in.keyDown(Key::Return)) {
        if (lineType_ == LineType::MultiLine) {
            if (characterLimit_ == 0 || countChars(text_) < static_cast<std::size_t>(characterLimit_)) {
                text_.insert(caret_, "\n");
                ++caret_;
                refresh();
                onValueChanged_.invoke(text_);
            }
        } else {
            deactivateInputField();
        }
    }
}

} // namespace plat::ui
