#pragma once
// The start-up splash: status text and download progress of the start-up update check.
// Also the start-up's update steps: the check with the splash as listener, then the
// periodic check and the update prompt.

#include "Core.Startup.h"
#include "Core.ViewsInterfaces.Listeners.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

class TFrmSplash : public QWidget, public IStatusListener, public IFileDownloadListener {
    Q_OBJECT
public:
    explicit TFrmSplash(QWidget *AParent = nullptr);
    ~TFrmSplash() override;

    // The text shows and the window with it, at once although the caller keeps the
    // user-interface thread busy.
    void ShowStatus(const QString &AStatus) override;
    void HideStatus() override;
    // The bar follows the bytes received; it shows only while they differ from the size.
    void SetDownloadInfo(const TFileDownloadInfo &AFileDownloadInfo) override;

    QLabel *ImgSplash = nullptr;
    QLabel *LblStatus = nullptr;
    QProgressBar *PgbDownload = nullptr;

private:
    qint64 FMaximo = -1;
};

// Shows a download's progress on a bar of 32-bit positions (sizes above 2 GiB scaled
// down); the bar shows exactly while the received bytes differ from the size. Shared by
// the splash and the download window.
void MostrarProgresso(QProgressBar *ABar, qint64 &AMaximo, const TFileDownloadInfo &AInfo);

// The start-up's update steps (the client's main block): the splash is created, the
// start-up update check runs with it (and may hand over to the updater), then the
// periodic check starts and the update prompt is published. Finalize stops the check
// before the windows go.
Startup::TUnit AtualizacaoUnit();
