/*
 * Declares the fiscal-document issuer, one flat class of text properties with a getter and setter
 * each, read and written by the entity layer through Qt's meta-object system. Keys are camel case.
 * Every member is a QString whose default is empty, so any empty text is left out when written.
 */
#pragma once
// The issuer of the fiscal document, as the OFP carries it.

#include <QObject>
#include <QString>

// Nothing nests in the issuer, so it owns no other object and needs no hand-written cleanup; the
// defaulted destructor is enough.
class TEmitenteDocumentoFiscal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString Id READ Id WRITE SetId)
    Q_PROPERTY(QString Cnpj READ Cnpj WRITE SetCnpj)
    Q_PROPERTY(QString RazaoSocial READ RazaoSocial WRITE SetRazaoSocial)
    Q_PROPERTY(QString NomeFantasia READ NomeFantasia WRITE SetNomeFantasia)
    Q_PROPERTY(QString InscricaoEstadual READ InscricaoEstadual WRITE SetInscricaoEstadual)
    Q_PROPERTY(QString InscricaoEstadualSubstitutoTributario READ InscricaoEstadualSubstitutoTributario WRITE
                   SetInscricaoEstadualSubstitutoTributario)
    Q_PROPERTY(QString InscricaoMunicipal READ InscricaoMunicipal WRITE SetInscricaoMunicipal)
    Q_PROPERTY(QString Logradouro READ Logradouro WRITE SetLogradouro)
    Q_PROPERTY(QString Numero READ Numero WRITE SetNumero)
    Q_PROPERTY(QString Complemento READ Complemento WRITE SetComplemento)
    Q_PROPERTY(QString Bairro READ Bairro WRITE SetBairro)
    Q_PROPERTY(QString Cep READ Cep WRITE SetCep)
    Q_PROPERTY(QString IdLocalidade READ IdLocalidade WRITE SetIdLocalidade)
    Q_PROPERTY(QString NomeCidade READ NomeCidade WRITE SetNomeCidade)
    Q_PROPERTY(QString Uf READ Uf WRITE SetUf)
    Q_PROPERTY(QString Telefone READ Telefone WRITE SetTelefone)
    Q_PROPERTY(QString Email READ Email WRITE SetEmail)
public:
    Q_INVOKABLE TEmitenteDocumentoFiscal();
    ~TEmitenteDocumentoFiscal() override;

    QString Id() const { return FId; }
    void SetId(const QString &AValue) { FId = AValue; }
    // Cnpj, Cep and the registration numbers are kept as text, so leading zeros and any formatting
    // marks survive a round trip that a numeric type would lose.
    QString Cnpj() const { return FCnpj; }
    void SetCnpj(const QString &AValue) { FCnpj = AValue; }
    QString RazaoSocial() const { return FRazaoSocial; }
    void SetRazaoSocial(const QString &AValue) { FRazaoSocial = AValue; }
    QString NomeFantasia() const { return FNomeFantasia; }
    void SetNomeFantasia(const QString &AValue) { FNomeFantasia = AValue; }
    QString InscricaoEstadual() const { return FInscricaoEstadual; }
    void SetInscricaoEstadual(const QString &AValue) { FInscricaoEstadual = AValue; }
    QString InscricaoEstadualSubstitutoTributario() const { return FInscricaoEstadualSubstitutoTributario; }
    void SetInscricaoEstadualSubstitutoTributario(const QString &AValue)
    {
        FInscricaoEstadualSubstitutoTributario = AValue;
    }
    QString InscricaoMunicipal() const { return FInscricaoMunicipal; }
    void SetInscricaoMunicipal(const QString &AValue) { FInscricaoMunicipal = AValue; }
    QString Logradouro() const { return FLogradouro; }
    void SetLogradouro(const QString &AValue) { FLogradouro = AValue; }
    QString Numero() const { return FNumero; }
    void SetNumero(const QString &AValue) { FNumero = AValue; }
    QString Complemento() const { return FComplemento; }
    void SetComplemento(const QString &AValue) { FComplemento = AValue; }
    QString Bairro() const { return FBairro; }
    void SetBairro(const QString &AValue) { FBairro = AValue; }
    QString Cep() const { return FCep; }
    void SetCep(const QString &AValue) { FCep = AValue; }
    // IdLocalidade, NomeCidade and Uf are set independently; no setter checks that they describe
    // the same place.
    QString IdLocalidade() const { return FIdLocalidade; }
    void SetIdLocalidade(const QString &AValue) { FIdLocalidade = AValue; }
    QString NomeCidade() const { return FNomeCidade; }
    void SetNomeCidade(const QString &AValue) { FNomeCidade = AValue; }
    QString Uf() const { return FUf; }
    void SetUf(const QString &AValue) { FUf = AValue; }
    QString Telefone() const { return FTelefone; }
    void SetTelefone(const QString &AValue) { FTelefone = AValue; }
    // Email and Telefone are stored exactly as given; no format is checked.
    QString Email() const { return FEmail; }
    void SetEmail(const QString &AValue) { FEmail = AValue; }

private:
    // All members start empty, so a freshly built issuer writes no member until values are set.
    QString FId;
    QString FCnpj;
    QString FRazaoSocial;
    QString FNomeFantasia;
    QString FInscricaoEstadual;
    QString FInscricaoEstadualSubstitutoTributario;
    QString FInscricaoMunicipal;
    QString FLogradouro;
    QString FNumero;
    QString FComplemento;
    QString FBairro;
    QString FCep;
    QString FIdLocalidade;
    QString FNomeCidade;
    QString FUf;
    QString FTelefone;
    QString FEmail;
};

// Registers the class (idempotent).
void RegisterEmitente();
