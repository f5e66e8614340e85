#pragma once
// How the parcel windows' tests drive the dialogs those windows open: the freight search,
// a modal window acted on once it is ready, and the previews read and closed.

#include "Core.Views.Api.h"
#include "Core.Views.Search.h"
#include "EntityListModel.h"
#include "LookupCombo.h"
#include "ButtonEdit.h"
#include "LineEdit.h"
#include "Modules.Kova.Encomenda.h"
#include "Modules.Kova.MovItens.h"
#include "Modules.Kova.SelecionarCliente.h"
#include "ReportPreview.h"
#include "SyncHttp.h"
#include "WindowTest.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace janelas_encomendas {

// The receiver picker as the agent uses it: code 1 (José), Tab, Ok.
inline void EscolherRecebedor()
{
    QuandoModal<TFrmSelecionarCliente>([](TFrmSelecionarCliente *d) {
        Digitar(d->EdtCodigo, QStringLiteral("1"));
        QTest::keyClick(d->EdtCodigo, Qt::Key_Tab);
        ASSERT_TRUE(EsperarAte([d] { return !d->EdtNome->text().isEmpty(); }));
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
}

// The freight search as the agent uses it: it opens listing the active freights;
// a click on the first row, down to the freight, Enter.
inline void EscolherFrete(const QString &ACodigo)
{
    QuandoModal<Core::Views::Search::TFrmSearchOld>([ACodigo](Core::Views::Search::TFrmSearchOld *d) {
        ASSERT_TRUE(EsperarAte([d] { return d->ResultModel()->rowCount() > 0; }));
        const QRect primeira = d->GrdSearch->visualRect(d->ResultModel()->index(0, 1));
        QTest::mouseClick(d->GrdSearch->viewport(), Qt::LeftButton, {}, primeira.center());
        ASSERT_EQ(QApplication::focusWidget(), d->GrdSearch);
        auto codigo = [d] { return d->ResultModel()->index(d->GrdSearch->currentIndex().row(), 0).data().toString(); };
        for (int i = 0; i < d->ResultModel()->rowCount() && codigo() != ACodigo; ++i)
            QTest::keyClick(d->GrdSearch, Qt::Key_Down);
        ASSERT_EQ(codigo(), ACodigo);
        QTest::keyClick(d->GrdSearch, Qt::Key_Return);
    });
}
inline void CancelarPesquisa()
{
    QuandoModal<Core::Views::Search::TFrmSearchOld>([](Core::Views::Search::TFrmSearchOld *d) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Escape);
    });
}

// Runs the action on the first modal dialog of type T once it is ready (no load of
// its own pending or running), waiting by a timer of its own, never inside the
// dialog's server calls (whose wait runs timers).
template <class T>
void QuandoPronto(std::function<bool(T *)> APronto, std::function<void(T *)> AAcao)
{
    QuandoModal<T>([APronto, AAcao](T *d) {
        auto *espera = new QTimer(d);
        auto tentativas = std::make_shared<int>(0);
        espera->setInterval(10);
        QObject::connect(espera, &QTimer::timeout, d, [=] {
            const bool pronto = APronto(d) && !ViewApi()->LoadingPanel() && !tarsel::net::SyncHttp::busy();
            if (!pronto && ++*tentativas < 1000)
                return;
            espera->stop();
            espera->deleteLater();
            ASSERT_TRUE(pronto) << T::staticMetaObject.className() << " never got ready";
            AAcao(d);
        });
        espera->start();
    });
}
// The volume movement window once its grid is loaded.
inline void NaMovimentacao(std::function<void(TFrmMovItens *)> AAcao)
{
    QuandoPronto<TFrmMovItens>([](TFrmMovItens *j) { return !j->TmrCarregarEncomendas->isActive(); }, AAcao);
}
// The parcel form once its cities are in.
inline void NaPostagem(std::function<void(TFrmEncomenda *)> AAcao)
{
    QuandoPronto<TFrmEncomenda>([](TFrmEncomenda *f) { return f->CmbCidadeOrigem->count() > 0; }, AAcao);
}

// Every preview that opens is read (its lines trimmed, joined by "|"), handed on and
// closed, so an unexpected one shows up instead of blocking the test. The caller deletes
// the timer.
inline QTimer *LerPrevias(std::function<void(const QString &ALinhas)> ALer)
{
    auto *vigia = new QTimer(qApp);
    vigia->setInterval(10);
    QObject::connect(vigia, &QTimer::timeout, vigia, [ALer] {
        auto *p = qobject_cast<tarsel::report::ReportPreview *>(QApplication::activeModalWidget());
        if (!p || !p->isVisible())
            return;
        QStringList linhas = p->report().lines();
        for (QString &l : linhas)
            l = l.trimmed();
        ALer(linhas.join(QLatin1Char('|')));
        p->close();
    });
    vigia->start();
    return vigia;
}

// Runs the action (a click, a key) and answers the locators of the labels previewed
// (read from their QR codes, in page order), or nothing when no preview opened. The
// preview is closed with Esc, as the agent would.
inline QStringList Visualizar(const std::function<void()> &AAcao)
{
    QStringList localizadores;
    QPointer<tarsel::report::ReportPreview> atendido;
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto *p = qobject_cast<tarsel::report::ReportPreview *>(QApplication::activeModalWidget());
        if (!p || !p->isVisible() || p == atendido)
            return;
        atendido = p;
        for (const auto &pagina : p->report().pages)
            for (const auto *b : pagina.barcodes())
                if (b->type == tarsel::report::BarcodeType::QRCode)
                    localizadores << b->data;
        p->reject();
    });
    vigia.start();
    // The preview is modal: the action returns once it has closed.
    AAcao();
    vigia.stop();
    return localizadores;
}

inline QStringList Visualizar(QPushButton *ABotao)
{
    return Visualizar([ABotao] { QTest::mouseClick(ABotao, Qt::LeftButton); });
}

} // namespace janelas_encomendas
