#pragma once
// A one-line (or multi-line) text field. It gets the focus when the event system selects it (a
// press on it, or activateInputField) and loses it when the selection moves away, on Return
// (one-line fields) or on Escape, which also restores the text it had when the editing began.
// While focused it takes the frame's typed text and the editing keys (Backspace, Delete, arrows,
// Home, End). The text is shown by its text component; the placeholder is shown while the text is
// empty. Texts are UTF-8; the caret counts characters (code points).
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/ui/Selectable.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace plat::ui {

class Graphic;
class Text;

enum class LineType { SingleLine, MultiLine };

class InputField final : public Selectable, public ISelectHandler, public IDeselectHandler {
public:
    const std::string& text() const { return text_; }
    // Replaces the text (cut to the character limit) and puts the caret at its end.
    void setText(std::string t);
    void setTextWithoutNotify(std::string t);

    Text* textComponent() const { return textComponent_.get(); }
    void setTextComponent(Text* t);
    Graphic* placeholder() const { return placeholder_.get(); }
    void setPlaceholder(Graphic* g);

    // Characters at most; 0 for no limit.
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int n);
    LineType lineType() const { return lineType_; }
    void setLineType(LineType t) { lineType_ = t; }

    bool isFocused() const { return focused_; }
    void activateInputField();
    void deactivateInputField();

    // Caret position in characters from the start of the text.
    int caretPosition() const;
    void setCaretPosition(int chars);
    // The caret as a byte offset into text() (at a character boundary).
    std::size_t caretByteOffset() const { return caret_; }

    Event<const std::string&>& onValueChanged() { return onValueChanged_; }
    Event<const std::string&>& onEndEdit() { return onEndEdit_; }

    void onSelect() override;
    void onDeselect() override;

protected:
    void update() override;
    void onDisable() override;

private:
    void assign(std::string t, bool notify);
    void insert(std::string_view utf8);
    void erase(std::size_t from, std::size_t to);
    void endEdit(bool cancelled);
    void refresh();

    std::string text_;
    std::string original_;
    std::size_t caret_ = 0;
    bool focused_ = false;
    int characterLimit_ = 0;
    LineType lineType_ = LineType::SingleLine;
    Handle<Text> textComponent_;
    Handle<Graphic> placeholder_;
    Event<const std::string&> onValueChanged_;
    Event<const std::string&> onEndEdit_;
};

} // namespace plat::ui
