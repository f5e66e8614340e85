#pragma once
// Helpers of the widget tests: a shown, active window to drive widgets offscreen,
// and a watch that turns the item-model tester's complaints into test failures.

#include <QAbstractItemModelTester>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <ostream>

class QAbstractItemModel;

// Readable QString values in GoogleTest messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace widgettest {

// A top-level window holding the widgets under test, shown and active, so focus and
// keys behave as on a desktop.
class Window : public QWidget {
public:
    Window();
    // Adds a widget under the previous one; returns it.
    template<class W>
    W *add(W *widget)
    {
        addWidget(widget);
        return widget;
    }
    void addWidget(QWidget *widget);
    // Shows the window and makes it the active one.
    void showActive();
};

// Gives the focus to the widget as a Tab would and lets the events run.
void focus(QWidget *widget);
// Moves the focus to another widget (the edit loses it) and lets the queued exit run.
void leave(QWidget *from, QWidget *to);

// Runs QAbstractItemModelTester over a model and collects what it reports.
class ModelCheck {
public:
    explicit ModelCheck(QAbstractItemModel *model);
    ~ModelCheck();
    QStringList failures() const;

private:
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

} // namespace widgettest
