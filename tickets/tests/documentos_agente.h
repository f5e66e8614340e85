#pragma once
// An agent for the tests of the print actions: answers the print options by keys and
// keeps every preview that opens, closing it with Esc, from the dialogs' own loops.

#include "Core.Views.Api.h"
#include "Kova.Presentation.ImpressaoBilhete.h"
#include "ReportPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace documentos {

// What the agent does in the print options.
enum class Opcoes { Esc, DesmarcarEsc };

// Answers the dialogs that open while an action runs, as the agent would: the print
// options by keys, each preview kept and closed with Esc.
class TAgente {
public:
    // AVisualizacoes: keep and close the previews; off, they are left to whoever prints them.
    explicit TAgente(Opcoes AOpcoes = Opcoes::Esc, bool AVisualizacoes = true) : FOpcoes(AOpcoes), FVisualizacoes(AVisualizacoes)
    {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Atender(); });
        FTimer.start();
    }

    int opcoes = 0;                       // print-options dialogs shown
    bool opcoesMarcadas = false;          // the check box as it opened
    std::vector<tarsel::report::PreparedReport> visualizacoes;
    bool ocupadoNaVisualizacao = false;   // a busy overlay still up while a preview showed

private:
    // The window is active and its own control has the focus: the window system may tell
    // the window it is active before the application moves the focus into it.
    static bool TemOTeclado(QWidget *AJanela)
    {
        return QTest::qWaitForWindowActive(AJanela, 5000) && QTest::qWaitFor([AJanela] {
                   return QApplication::focusWidget() && QApplication::focusWidget()->window() == AJanela;
               }, 5000);
    }

    void Atender()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == FAtendido)
            return;
        if (auto *d = qobject_cast<TFrmImpressaoBilhete *>(modal)) {
            FAtendido = d;
            if (!TemOTeclado(d))
                ADD_FAILURE() << "print options never had the keyboard";
            ++opcoes;
            opcoesMarcadas = d->ChkDireitosPassageiros->isChecked();
            if (FOpcoes == Opcoes::DesmarcarEsc)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (auto *p = qobject_cast<tarsel::report::ReportPreview *>(modal); p && FVisualizacoes) {
            FAtendido = p;
            if (!TemOTeclado(p))
                ADD_FAILURE() << "preview never had the keyboard";
            visualizacoes.push_back(p->report());
            ocupadoNaVisualizacao = ocupadoNaVisualizacao || ViewApi()->LoadingForm() || ViewApi()->LoadingPanel();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : p, Qt::Key_Escape);
        }
    }

    Opcoes FOpcoes;
    bool FVisualizacoes;
    QTimer FTimer;
    QPointer<QWidget> FAtendido;
};

} // namespace documentos
