#pragma once
// Fixed-list combo: items with a text and a stored code ("→ IDA" with 0, "5 Minutos"
// with 5); the windows read the chosen position or its code. It can also take typed
// text over its list (the login field), through the key filter and case of LineEdit.
// `changed` fires for every change of the choice or the text, typed or set.

#include "LineEdit.h"

#include <QComboBox>
#include <QVariant>

namespace tarsel::widgets {

class FixedListCombo : public QComboBox {
    Q_OBJECT
public:
    explicit FixedListCombo(QWidget *parent = nullptr);

    struct Item {
        QString text;
        QVariant code;
    };
    // Replaces the items; nothing is chosen afterwards.
    void setItems(const QList<Item> &items);

    // The code of the chosen item; an invalid value when nothing is chosen.
    QVariant code() const { return currentData(); }
    // Chooses the first item with that code; false (and nothing chosen) when none has it.
    bool setCode(const QVariant &code);
    int itemIndex() const { return currentIndex(); }
    void setItemIndex(int index) { setCurrentIndex(index); }

    // Typed text over the list, filtered and cased like a LineEdit. Off by default.
    void setTextEditable(bool editable);
    LineEdit *textEdit() const { return m_edit; }
    void setKeyFilter(KeyFilter filter);
    void setCharCase(CharCase charCase);

signals:
    void changed();

private:
    LineEdit *m_edit = nullptr;
    KeyFilter m_filter;
    CharCase m_case = CharCase::Normal;
};

} // namespace tarsel::widgets
