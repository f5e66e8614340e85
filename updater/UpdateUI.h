#pragma once
// The updater's tray-mode window: a log of the runs (newest line first), the manual
// run button, the notification-area icon and the timer of the timed runs.

#include "Core.ViewsInterfaces.Listeners.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class TAtualizador;

class TFrmUpdateUI : public QWidget, public ILogListener {
    Q_OBJECT
public:
    static constexpr int FirstTickMs = 1000;

    explicit TFrmUpdateUI(QWidget *AParent = nullptr);
    ~TFrmUpdateUI() override;

    // ILogListener: the line goes on top and the window is painted at once.
    void SetLogLine(const QString &ATextoLog) override;

    QPushButton *BtnAtualizacaoManual() const { return FBtnAtualizacaoManual; }
    QPlainTextEdit *MemLog() const { return FMemLog; }
    QSystemTrayIcon *TrayIcon() const { return FTrayIcon; }
    QTimer *TmrUpdate() { return &FTmrUpdate; }
    // A run is in progress.
    bool Ocupado() const { return FAtualizadorAtivo != nullptr; }

    // Sends the window to the notification area (or leaves it minimized where there is none).
    void Minimizar();
    void Restaurar();

protected:
    void changeEvent(QEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void TmrUpdateTimer();
    void BtnAtualizacaoManualClick();
    void ExecutarAtualizacao();

    QPushButton *FBtnAtualizacaoManual = nullptr;
    QPlainTextEdit *FMemLog = nullptr;
    QSystemTrayIcon *FTrayIcon = nullptr;
    QTimer FTmrUpdate;
    // The engine of the run in progress; the busy flag of the timer and the button.
    std::unique_ptr<TAtualizador> FAtualizadorAtivo;
};
