/*
 * Drives widgets under test in a shown, active window and gathers the item-model tester's
 * warnings. Window stacks each added widget in its vertical layout, and showActive must run before
 * focus and key tests because it waits for the window to be exposed and then runs pending events.
 * ModelCheck swaps in a message handler that keeps only "qt.modeltest" warnings in one shared
 * list. The first live check installs that handler and the last one restores the handler it
 * replaced, and every other message is passed on to that handler.
 */
#include "WidgetTesting.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMutex>
#include <QTest>
#include <QVBoxLayout>

namespace widgettest {

namespace {

QMutex messagesLock;
QStringList collected;
// The count of live ModelCheck objects; the handler is swapped only when it goes from 0 to 1 and
// from 1 to 0.
int watchers = 0;
QtMessageHandler previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "qt.modeltest") == 0
        && (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)) {
        QMutexLocker lock(&messagesLock);
        collected << message;
        return;
    }
    if (previous)
        previous(type, context, message);
}

} // namespace

Window::Window()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    resize(420, 120);
}

void Window::addWidget(QWidget *widget)
{
    layout()->addWidget(widget);
}

void Window::showActive()
{
    show();
    QApplication::setActiveWindow(this);
    activateWindow();
    (void)QTest::qWaitForWindowExposed(this);
    QApplication::processEvents();
}

void focus(QWidget *widget)
{
    widget->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

void leave(QWidget *from, QWidget *to)
{
    Q_UNUSED(from);
    to->setFocus(Qt::TabFocusReason);
    // The exit check runs queued after the focus change.
    QApplication::processEvents();
    QApplication::processEvents();
}

ModelCheck::ModelCheck(QAbstractItemModel *model)
{
    {
        QMutexLocker lock(&messagesLock);
        if (watchers++ == 0)
            previous = qInstallMessageHandler(collect);
        // Each new check clears the shared list, including messages gathered for a check that is
        // still alive.
        collected.clear();
    }
    m_tester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
}

ModelCheck::~ModelCheck()
{
    m_tester.reset();
    QMutexLocker lock(&messagesLock);
    if (--watchers == 0)
        qInstallMessageHandler(previous);
}

QStringList ModelCheck::failures() const
{
    QMutexLocker lock(&messagesLock);
    return collected;
}

} // namespace widgettest
