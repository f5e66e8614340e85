#pragma once
// National rules of the domain: CPF/CNPJ check digits, the password digest sent to
// the main server, the UTC offset of a state, and a small calendar of national
// holidays, business days and the former daylight-saving period.

#include <QDate>
#include <QDateTime>
#include <QString>

class TBibliotecaUtils {
public:
    TBibliotecaUtils() = delete;

    // An empty text (or one made of mask characters only) is valid; a letter among
    // the digits makes it invalid; any other non-digit there raises tarsel::EConvertError.
    static bool ECpfValido(const QString &ACpf);
    static bool ECnpjValido(const QString &ACnpj);
    // The digest that travels instead of the password. ALogin must not be empty
    // (raises tarsel::EArgumentException).
    static QString GerarSenhaCripto(const QString &ALogin, const QString &ASenha);
    // "-03:00", "-04:00", "-05:00" or empty; "90", "91" and empty are taken as "DF".
    // The date does not change the answer.
    static QString BuscarUtc(const QString &Uf, const QDateTime &Data);
    static bool EFeriado(const QDate &AData);
    // A time of day other than midnight matches no movable holiday.
    static bool EFeriado(const QDateTime &AData);
    static bool EDiaUtil(const QDate &AData);
    static int DiasUteisEntre(const QDate &ADtInicial, const QDate &ADtFinal);
    static bool EHorarioDeVerao(const QString &Uf, const QDateTime &Data);

private:
    friend struct TBibliotecaUtilsAccess; // calendar rules, reached by the tests

    static QDate CalcularPascoa(int AAno);
    static QDate CalcularCarnaval(int AAno);
    static QDate InicioHorarioVerao(int AAno);
    static QDate FimHorarioVerao(int AAno);
    static QDate PrimeiroDomingo(int AAno, int AMes);
    static QDate TerceiroDomingo(int AAno, int AMes);
};
