#pragma once
// For the tests that go through the documents' windows: acting on a modal dialog from
// its own event loop, as the agent would, and catching the report preview.

#include "ReportPageModel.h"
#include "ReportPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace documentos {

// Runs the action once on the first modal dialog of type T that shows.
template <class T>
void QuandoModal(std::function<void(T *)> AAcao, int ATimeoutMs = 10000)
{
    auto *timer = new QTimer(qApp);
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, elapsed, AAcao, ATimeoutMs] {
        T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            if (!QTest::qWaitForWindowActive(dialog, 5000))
                ADD_FAILURE() << T::staticMetaObject.className() << " never became active";
            AAcao(dialog);
        } else if (elapsed->elapsed() > ATimeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " showed";
        }
    });
    timer->start();
}

// The next preview that opens: its pages are kept and it is closed with Esc.
inline void CapturarVisualizacao(std::shared_ptr<tarsel::report::PreparedReport> ADestino, int ATimeoutMs = 10000)
{
    QuandoModal<tarsel::report::ReportPreview>(
        [ADestino](tarsel::report::ReportPreview *APreview) {
            *ADestino = APreview->report();
            QTest::keyClick(APreview, Qt::Key_Escape);
        },
        ATimeoutMs);
}

} // namespace documentos
