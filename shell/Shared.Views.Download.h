#pragma once
// The small progress window of the manual update (routine 9902), and the routine itself.

#include "Core.Views.Base.h"
#include "Core.ViewsInterfaces.Listeners.h"

#include <QLabel>
#include <QProgressBar>

class TFrmDownload : public TFrmBase, public IStatusListener, public IFileDownloadListener {
    Q_OBJECT
public:
    explicit TFrmDownload(QWidget *AOwner = nullptr);
    ~TFrmDownload() override;

    void ShowStatus(const QString &AStatus) override;
    void HideStatus() override;
    void SetDownloadInfo(const TFileDownloadInfo &AFileDownloadInfo) override;

    // Routine 9902: the client's own version check and download with this window as
    // listener, then the hand-over, or the answer that the system is up to date (or
    // the check's error). A run while one is going on does nothing.
    static void AtualizacaoManual();

    QLabel *LblStatus = nullptr;
    QProgressBar *PgbDownload = nullptr;

private:
    qint64 FMaximo = -1;
};
