#pragma once
// The BP-e (electronic bus ticket) of a ticket as the newer REST API delivers it.
// Keys are the tag names of the BP-e standard: camel case from the member names,
// except the identification, issuer and address blocks, whose members are spelled as
// the tags (case kept), and the component list "Comp". Money travels as decimal text
// with a point; the money members convert it when read. Defaults are left out when
// written. Each block owns the blocks and lists nested in it. Only the reader fills
// the document; the client may change the environment (TpAmb) alone.

#include "EntityList.h"
#include "Money.h"

#include <QObject>
#include <QString>

// Identification of the document.
class TBpeIde : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNames", "TpAmb=tpAmb,Serie=serie,NBP=nBP,DhEmi=dhEmi")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(quint8 TpAmb READ TpAmb WRITE SetTpAmb)
    Q_PROPERTY(quint16 Serie READ Serie WRITE SetSerie)
    Q_PROPERTY(int NBP READ NBP WRITE SetNBP)
    Q_PROPERTY(QString DhEmi READ DhEmi WRITE SetDhEmi)
    Q_PROPERTY(QString UFIni READ UFIni WRITE SetUFIni)
    Q_PROPERTY(QString UFFim READ UFFim WRITE SetUFFim)
public:
    Q_INVOKABLE TBpeIde();
    ~TBpeIde() override;

    quint8 TpAmb() const { return FTpAmb; }
    void SetTpAmb(quint8 AValue) { FTpAmb = AValue; }
    quint16 Serie() const { return FSerie; }
    int NBP() const { return FNBP; }
    QString DhEmi() const { return FDhEmi; }
    QString UFIni() const { return FUFIni; }
    QString UFFim() const { return FUFFim; }

private:
    // Filled by the reader only: the document is read-only for the client.
    void SetSerie(quint16 AValue) { FSerie = AValue; }
    void SetNBP(int AValue) { FNBP = AValue; }
    void SetDhEmi(const QString &AValue) { FDhEmi = AValue; }
    void SetUFIni(const QString &AValue) { FUFIni = AValue; }
    void SetUFFim(const QString &AValue) { FUFFim = AValue; }
    quint8 FTpAmb = 0;
    quint16 FSerie = 0;
    int FNBP = 0;
    QString FDhEmi;
    QString FUFIni;
    QString FUFFim;
};

// The issuer's address.
class TBpeEnderEmit : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNames", "XLgr=xLgr,Nro=nro,XCpl=xCpl,XBairro=xBairro,XMun=xMun")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString XLgr READ XLgr WRITE SetXLgr)
    Q_PROPERTY(QString Nro READ Nro WRITE SetNro)
    Q_PROPERTY(QString XCpl READ XCpl WRITE SetXCpl)
    Q_PROPERTY(QString XBairro READ XBairro WRITE SetXBairro)
    Q_PROPERTY(QString XMun READ XMun WRITE SetXMun)
    Q_PROPERTY(QString UF READ UF WRITE SetUF)
public:
    Q_INVOKABLE TBpeEnderEmit();
    ~TBpeEnderEmit() override;

    QString XLgr() const { return FXLgr; }
    QString Nro() const { return FNro; }
    QString XCpl() const { return FXCpl; }
    QString XBairro() const { return FXBairro; }
    QString XMun() const { return FXMun; }
    QString UF() const { return FUF; }

private:
    // Filled by the reader only: the document is read-only for the client.
    void SetXLgr(const QString &AValue) { FXLgr = AValue; }
    void SetNro(const QString &AValue) { FNro = AValue; }
    void SetXCpl(const QString &AValue) { FXCpl = AValue; }
    void SetXBairro(const QString &AValue) { FXBairro = AValue; }
    void SetXMun(const QString &AValue) { FXMun = AValue; }
    void SetUF(const QString &AValue) { FUF = AValue; }
    QString FXLgr;
    QString FNro;
    QString FXCpl;
    QString FXBairro;
    QString FXMun;
    QString FUF;
};

// The issuer.
class TBpeEmit : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNames", "XNome=xNome,EnderEmit=enderEmit")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString CNPJ READ CNPJ WRITE SetCNPJ)
    Q_PROPERTY(QString IE READ IE WRITE SetIE)
    Q_PROPERTY(QString XNome READ XNome WRITE SetXNome)
    Q_PROPERTY(TBpeEnderEmit *EnderEmit READ EnderEmit WRITE SetEnderEmit)
public:
    Q_INVOKABLE TBpeEmit();
    ~TBpeEmit() override;

    QString CNPJ() const { return FCNPJ; }
    QString IE() const { return FIE; }
    QString XNome() const { return FXNome; }
    TBpeEnderEmit *EnderEmit() const { return FEnderEmit; }   // null when absent

private:
    // Filled by the reader only: the document is read-only for the client.
    void SetCNPJ(const QString &AValue) { FCNPJ = AValue; }
    void SetIE(const QString &AValue) { FIE = AValue; }
    void SetXNome(const QString &AValue) { FXNome = AValue; }
    void SetEnderEmit(TBpeEnderEmit *AValue);   // takes ownership
    QString FCNPJ;
    QString FIE;
    QString FXNome;
    TBpeEnderEmit *FEnderEmit = nullptr;
};

// The passenger.
class TBpeInfPassageiro : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString XNome READ XNome WRITE SetXNome)
    Q_PROPERTY(QString NDoc READ NDoc WRITE SetNDoc)
public:
    Q_INVOKABLE TBpeInfPassageiro();
    ~TBpeInfPassageiro() override;

    QString XNome() const { return FXNome; }
    QString NDoc() const { return FNDoc; }

private:
    // Filled by the reader only: the document is read-only for the client.
    void SetXNome(const QString &AValue) { FXNome = AValue; }
    void SetNDoc(const QString &AValue) { FNDoc = AValue; }
    QString FXNome;
    QString FNDoc;
};

// The ticket.
class TBpeInfPassagem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString XLocOrig READ XLocOrig WRITE SetXLocOrig)
    Q_PROPERTY(QString XLocDest READ XLocDest WRITE SetXLocDest)
    Q_PROPERTY(QString DhEmb READ DhEmb WRITE SetDhEmb)
    Q_PROPERTY(TBpeInfPassageiro *InfPassageiro READ InfPassageiro WRITE SetInfPassageiro)
public:
    Q_INVOKABLE TBpeInfPassagem();
    ~TBpeInfPassagem() override;

    QString XLocOrig() const { return FXLocOrig; }
    QString XLocDest() const { return FXLocDest; }
    QString DhEmb() const { return FDhEmb; }
    TBpeInfPassageiro *InfPassageiro() const { return FInfPassageiro; }   // null when absent

private:
    // Filled by the reader only: the document is read-only for the client.
    void SetXLocOrig(const QString &AValue) { FXLocOrig = AValue; }
    void SetXLocDest(const QString &AValue) { FXLocDest = AValue; }
    void SetDhEmb(const QString &AValue) { FDhEmb = AValue; }
    void SetInfPassageiro(TBpeInfPassageiro *AValue);   // takes ownership
    QString FXLocOrig;
    QString FXLocDest;
    QString FDhEmb;
    TBpeInfPassageiro *FInfPassageiro = nullptr;
};

// The trip.
class TBpeInfViagem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString XPercurso READ XPercurso WRITE SetXPercurso)
    Q_PROPERTY(quint8 TpServ READ TpServ WRITE SetTpServ)
    Q_PROPERTY(QString Prefixo READ Prefixo WRITE SetPrefixo)
    Q_PROPERTY(quint8 Poltrona READ Poltrona WRITE SetPoltrona)
    Q_PROPERTY(QString Plataforma READ Plataforma WRITE SetPlataforma)
public:
    Q_INVOKABLE TBpeInfViagem();
    ~TBpeInfViagem() override;

    QString XPercurso() const { return FXPercurso; }
    quint8 TpServ() const { return FTpServ; }
    QString Prefixo() const { return FPrefixo; }
    quint8 Poltrona() const { return FPoltrona; }
    QString Plataforma() const { return FPlataforma; }

private:
    // Filled by the reader only: the document is read-only for the client.
    void SetXPercurso(const QString &AValue) { FXPercurso = AValue; }
    void SetTpServ(quint8 AValue) { FTpServ = AValue; }
    void SetPrefixo(const QString &AValue) { FPrefixo = AValue; }
    void SetPoltrona(quint8 AValue) { FPoltrona = AValue; }
    void SetPlataforma(const QString &AValue) { FPlataforma = AValue; }
    QString FXPercurso;
    quint8 FTpServ = 0;
    QString FPrefixo;
    quint8 FPoltrona = 0;
    QString FPlataforma;
};

// A component of the ticket's value.
class TBpeCompValor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonNames", "VCompTexto=vComp")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString TpComp READ TpComp WRITE SetTpComp)
    Q_PROPERTY(QString VCompTexto READ VCompTexto WRITE SetVCompTexto)
    Q_PROPERTY(tarsel::Money VComp READ VComp)
public:
    Q_INVOKABLE TBpeCompValor();
    ~TBpeCompValor() override;

    QString TpComp() const { return FTpComp; }
    QString VCompTexto() const { return FVComp; }
    tarsel::Money VComp() const;   // EConvertError when the text is not an invariant decimal

private:
    // Filled by the reader only: the document is read-only for the client.
    void SetTpComp(const QString &AValue) { FTpComp = AValue; }
    void SetVCompTexto(const QString &AValue) { FVComp = AValue; }
    QString FTpComp;
    QString FVComp;
};

// The values; the component list is named "Comp".
class TBpeInfValor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonNames", "VBPTexto=vBP,VDescontoTexto=vDesconto,VPgtoTexto=vPgto,VTrocoTexto=vTroco,Comp=Comp")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString VBPTexto READ VBPTexto WRITE SetVBPTexto)
    Q_PROPERTY(tarsel::Money VBP READ VBP)
    Q_PROPERTY(QString VDescontoTexto READ VDescontoTexto WRITE SetVDescontoTexto)
    Q_PROPERTY(tarsel::Money VDesconto READ VDesconto)
    Q_PROPERTY(QString VPgtoTexto READ VPgtoTexto WRITE SetVPgtoTexto)
    Q_PROPERTY(tarsel::Money VPgto READ VPgto)
    Q_PROPERTY(QString VTrocoTexto READ VTrocoTexto WRITE SetVTrocoTexto)
    Q_PROPERTY(tarsel::Money VTroco READ VTroco)
    Q_PROPERTY(QString TpDesconto READ TpDesconto WRITE SetTpDesconto)
    Q_PROPERTY(TObjectList<TBpeCompValor> *Comp READ Comp)
public:
    Q_INVOKABLE TBpeInfValor();
    ~TBpeInfValor() override;

    QString VBPTexto() const { return FVBP; }
    tarsel::Money VBP() const;   // EConvertError when the text is not an invariant decimal
    QString VDescontoTexto() const { return FVDesconto; }
    tarsel::Money VDesconto() const;   // EConvertError when the text is not an invariant decimal
    QString VPgtoTexto() const { return FVPgto; }
    tarsel::Money VPgto() const;   // EConvertError when the text is not an invariant decimal
    QString VTrocoTexto() const { return FVTroco; }
    tarsel::Money VTroco() const;   // EConvertError when the text is not an invariant decimal
    QString TpDesconto() const { return FTpDesconto; }
    TObjectList<TBpeCompValor> *Comp() { return &FComp; }
    const TObjectList<TBpeCompValor> *Comp() const { return &FComp; }

private:
    // Filled by the reader only: the document is read-only for the client.
    void SetVBPTexto(const QString &AValue) { FVBP = AValue; }
    void SetVDescontoTexto(const QString &AValue) { FVDesconto = AValue; }
    void SetVPgtoTexto(const QString &AValue) { FVPgto = AValue; }
    void SetVTrocoTexto(const QString &AValue) { FVTroco = AValue; }
    void SetTpDesconto(const QString &AValue) { FTpDesconto = AValue; }
    QString FVBP;
    QString FVDesconto;
    QString FVPgto;
    QString FVTroco;
    QString FTpDesconto;
    TObjectList<TBpeCompValor> FComp;
};

// A payment.
class TBpePag : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonNames", "VPagTexto=vPag")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString TPag READ TPag WRITE SetTPag)
    Q_PROPERTY(QString VPagTexto READ VPagTexto WRITE SetVPagTexto)
    Q_PROPERTY(tarsel::Money VPag READ VPag)
public:
    Q_INVOKABLE TBpePag();
    ~TBpePag() override;

    QString TPag() const { return FTPag; }
    QString VPagTexto() const { return FVPag; }
    tarsel::Money VPag() const;   // EConvertError when the text is not an invariant decimal

private:
    // Filled by the reader only: the document is read-only for the client.
    void SetTPag(const QString &AValue) { FTPag = AValue; }
    void SetVPagTexto(const QString &AValue) { FVPag = AValue; }
    QString FTPag;
    QString FVPag;
};

// The document's information.
class TBpeInf : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(TBpeIde *Ide READ Ide WRITE SetIde)
    Q_PROPERTY(TBpeEmit *Emit READ Emit WRITE SetEmit)
    Q_PROPERTY(TBpeInfPassagem *InfPassagem READ InfPassagem WRITE SetInfPassagem)
    Q_PROPERTY(TBpeInfViagem *InfViagem READ InfViagem WRITE SetInfViagem)
    Q_PROPERTY(TBpeInfValor *InfValorBPe READ InfValorBPe WRITE SetInfValorBPe)
    Q_PROPERTY(TObjectList<TBpePag> *Pag READ Pag)
public:
    Q_INVOKABLE TBpeInf();
    ~TBpeInf() override;

    TBpeIde *Ide() const { return FIde; }   // null when absent
    TBpeEmit *Emit() const { return FEmit; }   // null when absent
    TBpeInfPassagem *InfPassagem() const { return FInfPassagem; }   // null when absent
    TBpeInfViagem *InfViagem() const { return FInfViagem; }   // null when absent
    TBpeInfValor *InfValorBPe() const { return FInfValorBPe; }   // null when absent
    TObjectList<TBpePag> *Pag() { return &FPag; }
    const TObjectList<TBpePag> *Pag() const { return &FPag; }

private:
    // Filled by the reader only: the document is read-only for the client.
    void SetIde(TBpeIde *AValue);   // takes ownership
    void SetEmit(TBpeEmit *AValue);   // takes ownership
    void SetInfPassagem(TBpeInfPassagem *AValue);   // takes ownership
    void SetInfViagem(TBpeInfViagem *AValue);   // takes ownership
    void SetInfValorBPe(TBpeInfValor *AValue);   // takes ownership
    TBpeIde *FIde = nullptr;
    TBpeEmit *FEmit = nullptr;
    TBpeInfPassagem *FInfPassagem = nullptr;
    TBpeInfViagem *FInfViagem = nullptr;
    TBpeInfValor *FInfValorBPe = nullptr;
    TObjectList<TBpePag> FPag;
};

// Supplementary information.
class TBpeInfSupl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString QrCodBPe READ QrCodBPe WRITE SetQrCodBPe)
    Q_PROPERTY(QString BoardPassBPe READ BoardPassBPe WRITE SetBoardPassBPe)
public:
    Q_INVOKABLE TBpeInfSupl();
    ~TBpeInfSupl() override;

    QString QrCodBPe() const { return FQrCodBPe; }
    QString BoardPassBPe() const { return FBoardPassBPe; }

private:
    // Filled by the reader only: the document is read-only for the client.
    void SetQrCodBPe(const QString &AValue) { FQrCodBPe = AValue; }
    void SetBoardPassBPe(const QString &AValue) { FBoardPassBPe = AValue; }
    QString FQrCodBPe;
    QString FBoardPassBPe;
};

// The authorized BP-e as the API keeps it.
class TBpe : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString Id READ Id WRITE SetId)
    Q_PROPERTY(TBpeInf *InfBPe READ InfBPe WRITE SetInfBPe)
    Q_PROPERTY(TBpeInfSupl *InfBPeSupl READ InfBPeSupl WRITE SetInfBPeSupl)
    Q_PROPERTY(QString ChBPe READ ChBPe WRITE SetChBPe)
    Q_PROPERTY(QString NProt READ NProt WRITE SetNProt)
    Q_PROPERTY(QString DhRecbto READ DhRecbto WRITE SetDhRecbto)
public:
    Q_INVOKABLE TBpe();
    ~TBpe() override;

    QString Id() const { return FId; }
    TBpeInf *InfBPe() const { return FInfBPe; }   // null when absent
    TBpeInfSupl *InfBPeSupl() const { return FInfBPeSupl; }   // null when absent
    QString ChBPe() const { return FChBPe; }
    QString NProt() const { return FNProt; }
    QString DhRecbto() const { return FDhRecbto; }

private:
    // Filled by the reader only: the document is read-only for the client.
    void SetId(const QString &AValue) { FId = AValue; }
    void SetInfBPe(TBpeInf *AValue);   // takes ownership
    void SetInfBPeSupl(TBpeInfSupl *AValue);   // takes ownership
    void SetChBPe(const QString &AValue) { FChBPe = AValue; }
    void SetNProt(const QString &AValue) { FNProt = AValue; }
    void SetDhRecbto(const QString &AValue) { FDhRecbto = AValue; }
    QString FId;
    TBpeInf *FInfBPe = nullptr;
    TBpeInfSupl *FInfBPeSupl = nullptr;
    QString FChBPe;
    QString FNProt;
    QString FDhRecbto;
};

// Makes the BP-e documents known to the entity layer (idempotent).
void RegisterBpeModel();
