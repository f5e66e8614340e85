#pragma once
// Token edit on one line: the agent picks tokens from a fixed list (typing part of a
// text offers the matches); each token shows its display text and stands for its value
// ("Venda de Passagens" for "0", "Passagens - Todas" for "0;1;2;3;4"). value() joins
// the chosen tokens' values with ";". Typed text that names no token is not added:
// unknownToken reports it (the window shows its own warning) and the text stays.

#include "LineEdit.h"

#include <QFrame>
#include <QList>
#include <QStringList>

class QCompleter;
class QHBoxLayout;
class QStringListModel;

namespace tarsel::widgets {

struct TokenItem {
    QString displayText;
    QString value;
};

class TokenEdit : public QFrame {
    Q_OBJECT
public:
    explicit TokenEdit(QWidget *parent = nullptr);

    // The tokens that may be chosen; chosen tokens no longer in the list are dropped.
    void setItems(const QList<TokenItem> &items);
    const QList<TokenItem> &items() const { return m_items; }
    void setValueSeparator(const QString &separator) { m_separator = separator; }

    // Adds the token whose display text equals `text` (ignoring case and outer blanks).
    // A token already chosen is not added twice. False, with unknownToken, when no
    // token of the list has that text.
    bool addToken(const QString &text);
    void removeToken(int index);
    void clearTokens();
    QStringList tokens() const;  // display texts, in the order chosen
    int tokenCount() const { return int(m_chosen.size()); }
    // The chosen tokens' values joined by the separator; empty without tokens.
    QString value() const;

    LineEdit *inputEdit() const { return m_input; }
    // Tries to turn the typed text into a token; true when there was none to add or it
    // was added.
    bool commitInput();

signals:
    void changed();
    void unknownToken(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int itemOf(const QString &text) const;
    void rebuildChips();
    void addChip(int item);
    static void dropChip(QWidget *chip);

    QList<TokenItem> m_items;
    QList<int> m_chosen;  // indexes into m_items
    QString m_separator = QStringLiteral(";");
    QHBoxLayout *m_chips = nullptr;
    LineEdit *m_input = nullptr;
    QCompleter *m_completer = nullptr;
    QStringListModel *m_completions = nullptr;
};

} // namespace tarsel::widgets
