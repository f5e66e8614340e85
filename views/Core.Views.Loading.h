#pragma once
// The busy overlay of a load or a save, and nothing hand-made around it:
//
//   void TFrmX::Carregar()
//   {
//       TLoadingScope carregando(QStringLiteral("Carregando dados. Aguarde..."));
//       FItens = Factory()->Adopt(FWebServiceX->Buscar());
//   }   // overlay closed here, also when Buscar raised

#include <QString>

// The busy overlay of the view service for as long as the scope lasts: the hourglass at
// once, the panel when the scope has lasted TViewApi::LoadingDelayMs (a call's wait
// shows it; a fast call never does). It closes on every exit, before the error that
// ended the scope is shown; Close() ends it early, before a message of the scope's own.
class TLoadingScope {
public:
    // On the active window (StartLoading) or in a window of its own (StartFormLoading).
    enum class TKind { Window, Form };
    explicit TLoadingScope(const QString &AMessageText, TKind AKind = TKind::Window);
    ~TLoadingScope();
    TLoadingScope(const TLoadingScope &) = delete;
    TLoadingScope &operator=(const TLoadingScope &) = delete;

    void Close();

private:
    TKind FKind;
    bool FOpen = true;
};
