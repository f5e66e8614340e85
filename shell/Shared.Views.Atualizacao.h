#pragma once
// The update prompt: offered when the updater has downloaded the client's new archive.
// "Atualizar" hands the installation over to the updater; "Adiar" postpones the next
// check by the chosen delay. Nothing else closes it.

#include "Core.Views.Base.h"
#include "Domain.Common.Atualizador.h"
#include "FixedListCombo.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

class TExecutor;

class TFrmAtualizacao : public TFrmBase, public IExibidorAtualizacao {
    Q_OBJECT
public:
    explicit TFrmAtualizacao(QWidget *AOwner = nullptr);
    ~TFrmAtualizacao() override;

    // Stops the periodic check and shows the prompt modally.
    void MostrarAtualizacao(TExecutor *AExecutor) override;

    // The delay of each postpone choice, by index.
    static int Prazo(int AIndex);

    QLabel *LblTitulo = nullptr;
    QPlainTextEdit *MemAviso = nullptr;
    QLabel *LblAdiar = nullptr;
    tarsel::widgets::FixedListCombo *CmbAdiar = nullptr;
    QPushButton *BtnAtualizar = nullptr;
    QPushButton *BtnAdiar = nullptr;

protected:
    void FormCloseQuery(bool &ACanClose) override;

private:
    void BtnAtualizarClick();
    void BtnAdiarClick();

    TExecutor *FExecutor = nullptr;
    bool FFecharTela = false;
};
