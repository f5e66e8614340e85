#pragma once
// The client register (routine 106): the record form over the clients who send,
// receive and hand in parcels, each wrapping a person with an address. Typing a CPF
// or CNPJ (or an RG/IE) that the company already knows brings that client up for
// altering, or the known person into a new client.
//
// Ownership: the edited client is shared. What the server answers stays whole for as
// long as anybody holds the client (the answer's graph travels with it), and the
// person, address and city the window attaches to a client travel with that client,
// so a client handed back by Executar outlives the window.

#include "Core.Views.RegBase.h"
#include "EntityGraph.h"
#include "XDataService.h"

#include <functional>
#include <memory>

namespace Domain::Common::Pesquisa {
class TPesquisa;
}
class IClienteRest;
class ICidadeRest;
class IPessoaRest;
class QGroupBox;
class QLabel;
class TCidade;
class TCliente;
class TPessoa;

namespace tarsel::widgets {
class ButtonEdit;
class FixedListCombo;
class LineEdit;
class MaskedEdit;
} // namespace tarsel::widgets

// The object of a call's answer, sharing the whole answer (null when there was none).
template<class T>
std::shared_ptr<T> Compartilhar(tarsel::xdata::EntityResult<T> &&AResult)
{
    auto graph = std::make_shared<tarsel::entity::EntityGraph>(AResult.takeGraph());
    T *root = graph->template rootAs<T>();
    if (!root)
        return nullptr;
    return std::shared_ptr<T>(graph, root);
}

// The object, keeping AOutro alive for as long as the answer lives (an object attached
// to a graph that does not own it).
template<class T, class U>
std::shared_ptr<T> Manter(const std::shared_ptr<T> &AObjeto, std::shared_ptr<U> AOutro)
{
    if (!AObjeto || !AOutro)
        return AObjeto;
    auto dono = std::make_shared<std::pair<std::shared_ptr<T>, std::shared_ptr<U>>>(AObjeto, std::move(AOutro));
    return std::shared_ptr<T>(dono, AObjeto.get());
}

class TFrmCadCliente : public TFrmRegBase {
    Q_OBJECT
public:
    // The masks of the document by person type, and of the phone while it is edited.
    static const QString MascaraCpf;
    static const QString MascaraCnpj;
    static const QString MascaraFone;
    static const QString MascaraCep;

    // Owns its client (routine 106), or borrows the caller's (a window that runs it
    // through Executar).
    explicit TFrmCadCliente(QWidget *AOwner = nullptr);
    explicit TFrmCadCliente(tarsel::xdata::XDataClient *AXDataClient);
    ~TFrmCadCliente() override;

    // Executar of the record form, for clients: the saved client after Save, null after
    // Back; a client that was never saved (no Id) counts as no client.
    std::shared_ptr<TCliente> Executar(std::shared_ptr<TCliente> ACliente, int AOperacao);

    std::shared_ptr<TCliente> Cliente() const { return FCliente; }
    std::shared_ptr<TPessoa> Pessoa() const { return FPessoa; }
    std::shared_ptr<TCidade> Cidade() const { return FCidade; }

    void ActSearchExecute() override;
    void DestroyObjects() override;

    tarsel::widgets::ButtonEdit *EdtCodigo = nullptr;
    tarsel::widgets::LineEdit *EdtDtCadastro = nullptr;
    tarsel::widgets::LineEdit *EdtSituacao = nullptr;
    tarsel::widgets::FixedListCombo *CmbTipoPessoa = nullptr;
    tarsel::widgets::LineEdit *EdtNome = nullptr;
    QLabel *LblCpfCnpj = nullptr;
    tarsel::widgets::MaskedEdit *EdtCpfCnpj = nullptr;
    QLabel *LblRgIe = nullptr;
    tarsel::widgets::LineEdit *EdtRgIe = nullptr;
    QGroupBox *GrpContato = nullptr;
    tarsel::widgets::MaskedEdit *EdtFone = nullptr;
    tarsel::widgets::LineEdit *EdtEmail = nullptr;
    QGroupBox *GrpEndereco = nullptr;
    tarsel::widgets::LineEdit *EdtLogradouro = nullptr;
    tarsel::widgets::LineEdit *EdtNumero = nullptr;
    tarsel::widgets::LineEdit *EdtComplemento = nullptr;
    tarsel::widgets::MaskedEdit *EdtCep = nullptr;
    tarsel::widgets::LineEdit *EdtBairro = nullptr;
    tarsel::widgets::ButtonEdit *EdtCodCidade = nullptr;
    tarsel::widgets::LineEdit *EdtNomeCidade = nullptr;
    tarsel::widgets::LineEdit *EdtUfCidade = nullptr;

protected:
    void FormCreate() override;
    void ApplyState() override;
    void FormToObject() override;
    void ObjectToForm() override;
    void ClearForm() override;
    void SaveObject() override;
    void DeleteObject() override;
    void RecarregarGravado() override;
    void LoadTransitionObject() override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void BuildControls();
    void CmbTipoPessoaPropertiesChange();
    void LocalizarCliente();
    void EdtCpfCnpjExit();
    void EdtRgIeExit();
    void EdtFoneEnter();
    void EdtFoneExit();
    void EdtCodCidadeEnter();
    void EdtCodCidadeExit();
    void PesquisarCidade();
    void ExibirPessoa();
    void LimparPessoa();
    void ExibirCidade();
    void LimparCidade();
    // The client found by a document becomes the edited one, for altering; else the
    // person found becomes the new client's person.
    void MostrarEncontrado(std::shared_ptr<TCliente> ACliente, std::shared_ptr<TPessoa> APessoa);
    QString DigitosDocumento() const;
    // Runs a save or cancel; after an unknown outcome it ends the action silently.
    void Gravar(const std::function<void()> &AEscrita);
    // After a save or cancel whose outcome is unknown: the client as the server has it;
    // fails when the server has none to show.
    void RecarregarAposFalha();
    // Attaches the object to the edited client, so that it lives as long as the client.
    template<class U>
    void Anexar(std::shared_ptr<U> AObjeto)
    {
        FCliente = Manter(FCliente, std::move(AObjeto));
    }

    std::unique_ptr<IClienteRest> FWebServiceCliente;
    std::unique_ptr<ICidadeRest> FWebServiceCidade;
    std::unique_ptr<IPessoaRest> FWebServicePessoa;
    std::unique_ptr<Domain::Common::Pesquisa::TPesquisa> FPesquisa;
    std::shared_ptr<TCliente> FCliente;
    std::shared_ptr<TPessoa> FPessoa;
    std::shared_ptr<TCidade> FCidade;
};
