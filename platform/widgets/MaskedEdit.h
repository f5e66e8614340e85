#pragma once
// Mask edit: a standard mask in the windows' notation ("99.999.999/9999-99",
// "!90:00;1;_"), or a regular-expression mask that fills its literal characters in
// as the agent types (the phone mask "\([1-9]{2}\)' '([2-8]|9[1-9])[0-9]{3}\-[0-9]{4}").

#include "EditMask.h"
#include "LineEdit.h"

#include <functional>

namespace tarsel::widgets {

class MaskedEdit : public LineEdit {
    Q_OBJECT
public:
    enum class MaskKind { None, Standard, RegExp };

    explicit MaskedEdit(QWidget *parent = nullptr);

    // A standard mask; the characters typed so far are laid into the new mask. An empty
    // mask removes it.
    void setEditMask(const QString &mask);
    // A regular-expression mask; the current text stays when it fits, else it is cleared.
    void setRegExpMask(const QString &pattern);
    // Removes any mask and keeps the text as shown.
    void clearMask();

    MaskKind maskKind() const { return m_kind; }
    const QString &mask() const { return m_mask; }

    // The characters typed into a standard mask, without its literals and blanks.
    QString typedCharacters() const;
    // The value as the mask stores it: without literals when its second field is "0",
    // otherwise the text (literals kept, blanks removed).
    QString value() const;
    // Every required position is filled (standard) or the text is a whole match (regular
    // expression); true without a mask.
    bool isMaskComplete() const;

    // Asked on leaving a masked edit with text in it: the text and whether it satisfies
    // the mask; returning false refuses the value and keeps the focus in the edit (the
    // handler tells the agent why). Without a handler, an incomplete text may leave.
    using ValidateHandler = std::function<bool(const QString &text, bool complete)>;
    void setValidateHandler(ValidateHandler handler) { m_validate = std::move(handler); }

protected:
    bool insertTyped(const QString &text) override;
    bool acceptExit() override;
    void charCaseChanged() override;

private:
    void applyStandardMask(const QString &typed);

    MaskKind m_kind = MaskKind::None;
    QString m_mask;
    EditMask m_editMask;
    RegExpMask m_regExp;
    ValidateHandler m_validate;
};

} // namespace tarsel::widgets
