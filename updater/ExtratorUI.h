#pragma once
// The updater's extract-mode window: the splash picture with its status text, shown
// while one module's new files are put in place; the program ends afterwards.

#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>

class TFrmExtratorUI : public QWidget {
    Q_OBJECT
public:
    static constexpr int WaitMs = 1000;

    // ANomeArquivo: the module's executable name; empty does nothing.
    explicit TFrmExtratorUI(const QString &ANomeArquivo, QWidget *AParent = nullptr);

    QLabel *LblStatus() const { return FLblStatus; }
    QTimer *TmrExtrator() { return &FTmrExtrator; }

private:
    void TmrExtratorTimer();

    QString FNomeArquivo;
    QLabel *FImgSplash = nullptr;
    QLabel *FLblStatus = nullptr;
    QTimer FTmrExtrator;
};
