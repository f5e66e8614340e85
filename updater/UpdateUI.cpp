#include "UpdateUI.h"

#include "Core.Client.AppClient.h"
#include "Core.Common.SetupConnection.h"
#include "Domain.Common.Atualizador.h"
#include "SplashPicture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTextCursor>

#include <limits>

namespace {

const QString kTitulo = QStringLiteral("Tarsel Update");

QIcon UpdaterIcon()
{
    const QPixmap picture = SplashPicture();
    // The road of the picture, square.
    return QIcon(picture.copy(200, 176, 200, 176).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The window keeps the dark look of the original skin.
QPalette DarkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    p.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    p.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    p.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    p.setColor(QPalette::Highlight, QColor(0x2e, 0x6d, 0xb4));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return p;
}

} // namespace

TFrmUpdateUI::TFrmUpdateUI(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("FrmUpdateUI"));
    setWindowTitle(kTitulo);
    setWindowIcon(UpdaterIcon());
    setPalette(DarkPalette());
    setAutoFillBackground(true);
    setFixedSize(527, 392);

    FBtnAtualizacaoManual = new QPushButton(QStringLiteral("Atualização Manual"), this);
    FBtnAtualizacaoManual->setObjectName(QStringLiteral("BtnAtualizacaoManual"));
    FBtnAtualizacaoManual->setGeometry(8, 8, 160, 32);
    FBtnAtualizacaoManual->setAutoDefault(false);
    connect(FBtnAtualizacaoManual, &QPushButton::clicked, this, [this] { BtnAtualizacaoManualClick(); });

    FMemLog = new QPlainTextEdit(this);
    FMemLog->setObjectName(QStringLiteral("MemLog"));
    FMemLog->setGeometry(8, 48, 511, 336);
    FMemLog->setReadOnly(true);
    FMemLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemLog->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    FMemLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FMemLog->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
    // Tab moves between the button and the log, whose text can be scrolled by keys.
    FMemLog->setTabChangesFocus(true);
    setTabOrder(FBtnAtualizacaoManual, FMemLog);
    FBtnAtualizacaoManual->setFocus();

    FTrayIcon = new QSystemTrayIcon(UpdaterIcon(), this);
    FTrayIcon->setToolTip(kTitulo);
    connect(FTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason AReason) {
        if (AReason == QSystemTrayIcon::DoubleClick)
            Restaurar();
    });

    FTmrUpdate.setSingleShot(true);
    FTmrUpdate.setInterval(FirstTickMs);
    connect(&FTmrUpdate, &QTimer::timeout, this, [this] { TmrUpdateTimer(); });
    FTmrUpdate.start();
}

TFrmUpdateUI::~TFrmUpdateUI()
{
    FTmrUpdate.stop();
    FAtualizadorAtivo.reset();
}

void TFrmUpdateUI::SetLogLine(const QString &ATextoLog)
{
    if (FMemLog->document()->isEmpty()) {
        FMemLog->setPlainText(ATextoLog);
    } else {
        QTextCursor cursor(FMemLog->document());
        cursor.movePosition(QTextCursor::Start);
        cursor.insertText(ATextoLog + QLatin1Char('\n'));
    }
    FMemLog->verticalScrollBar()->setValue(0);
    // The run keeps the thread busy: the line must show now, and the button still reacts.
    QCoreApplication::processEvents();
}

void TFrmUpdateUI::Minimizar()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        hide();
        FTrayIcon->show();
    } else {
        // Without a notification area the window stays on the task bar, minimized.
        showMinimized();
    }
}

void TFrmUpdateUI::Restaurar()
{
    FTrayIcon->hide();
    showNormal();
    raise();
    activateWindow();
    FBtnAtualizacaoManual->setFocus();
}

void TFrmUpdateUI::changeEvent(QEvent *AEvent)
{
    QWidget::changeEvent(AEvent);
    if (AEvent->type() == QEvent::WindowStateChange && isMinimized() && QSystemTrayIcon::isSystemTrayAvailable()) {
        // Hiding from inside the state change confuses some window managers: right after it.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                Minimizar();
        });
    }
}

void TFrmUpdateUI::closeEvent(QCloseEvent *AEvent)
{
    // The updater never ends by its window: it goes to the notification area.
    AEvent->ignore();
    Minimizar();
}

void TFrmUpdateUI::TmrUpdateTimer()
{
    FTmrUpdate.stop();
    if (FAtualizadorAtivo) {
        FTmrUpdate.start(); // a manual run is going on: the timed one comes later
        return;
    }
    bool rearmar = true;
    try {
        TClientConnectionData data;
        LoadClientConnectionData(data);
        // Zero or less turns the timed runs off; the manual button still runs.
        if (data.UpdateInterval <= 0)
            rearmar = false;
        else
            FTmrUpdate.setInterval(int(qMin<qint64>(data.UpdateInterval, std::numeric_limits<int>::max())));
        ExecutarAtualizacao();
    } catch (...) {
        // Shown while the timer is off, so ticks cannot pile messages up.
        TAppClient::GetInstance()->HandleException(this, std::current_exception());
    }
    if (rearmar)
        FTmrUpdate.start();
}

void TFrmUpdateUI::BtnAtualizacaoManualClick()
{
    FBtnAtualizacaoManual->setEnabled(false);
    struct Reabilitar {
        QPushButton *button;
        ~Reabilitar()
        {
            button->setEnabled(true);
            button->setFocus();
        }
    } reabilitar{FBtnAtualizacaoManual};

    if (FAtualizadorAtivo) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Aviso"),
                        QStringLiteral("O processo de atualização já está em andamento"), QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    try {
        ExecutarAtualizacao();
    } catch (...) {
        TAppClient::GetInstance()->HandleException(this, std::current_exception());
    }
}

void TFrmUpdateUI::ExecutarAtualizacao()
{
    FAtualizadorAtivo = std::make_unique<TAtualizador>();
    struct Liberar {
        std::unique_ptr<TAtualizador> &engine;
        ~Liberar() { engine.reset(); }
    } liberar{FAtualizadorAtivo};
    FAtualizadorAtivo->AdicionarExibidorLog(this);
    FAtualizadorAtivo->BaixarAtualizacoesSistemas();
}
