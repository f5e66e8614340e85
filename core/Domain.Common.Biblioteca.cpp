/*
 * Validates CPF and CNPJ check digits, derives the password digest by repeated SHA-256, finds a
 * state's UTC offset by searching dot-delimited lists, and answers calendar questions. In the
 * calendar part, Carnival, the movable holidays and the end of daylight saving all derive from
 * CalcularPascoa, while fixed holidays come from a day-month table. EDiaUtil combines holidays
 * with weekends, and DiasUteisEntre counts days through it.
 */
#include "Domain.Common.Biblioteca.h"

#include "Core.Common.ResourceStrings.h"
#include "Exception.h"
#include "Framework.Common.Utils.h"

#include <QTime>

#include <array>

namespace {

const QString kUtcMenos4 = QStringLiteral(".AM.RR.RO.MT.MS.");
const QString kUtcMenos3 = QStringLiteral(".AP.PA.MA.PI.TO.GO.CE.RN.PB.PE.AL.SE.BA.MG.ES.RJ.SP.PR.SC.RS.DF.");
const QString kUtcMenos5 = QStringLiteral(".AC.");
const QString kUfsHorarioVerao = QStringLiteral(".MT.MS.GO.MG.ES.RJ.SP.PR.SC.RS.DF.");

// Check digit of the modulo-11 rule shared by CPF and CNPJ.
int digitoVerificador(int soma)
{
    // Example: a sum of 100 leaves 1, giving 0; a sum of 104 leaves 5, giving 6.
    const int resto = soma % 11;
    return resto > 1 ? 11 - resto : 0;
}

// Checks a document of `tamanho` characters whose last two are check digits. The
// weights of the first digit run over the base digits; those of the second digit
// run over the base digits too, and the first check digit always weighs 2.
template <size_t N>
bool documentoValido(const QString &texto, const std::array<int, N> &pesos1, const std::array<int, N> &pesos2)
{
    // A text that the mask removal leaves empty counts as valid.
    const QString doc = TUtils::ClearMask(texto, true);
    if (doc.isEmpty())
        return true;
    // Repeated characters such as all zeros are refused here, since the arithmetic alone would
    // accept them.
    if (doc.size() != static_cast<qsizetype>(N) + 2 || TUtils::IsAllCharsSame(doc))
        return false;

    // Only the N base characters are parsed; the two check characters are compared as text at the
    // end, so a non-digit there just fails the match.
    std::array<int, N> d{};
    for (size_t i = 0; i < N; ++i) {
        const QChar c = doc.at(static_cast<qsizetype>(i));
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d[i] = c.unicode() - u'0';
        else if (c.isLetter())
            return false; // the form shows its own warning for a mistyped document
        else
            throw tarsel::EConvertError(tarsel::invalidIntegerMessage(c));
    }

    int s1 = 0;
    int s2 = 0;
    for (size_t i = 0; i < N; ++i) {
        s1 += pesos1[i] * d[i];
        s2 += pesos2[i] * d[i];
    }
    // The second check digit comes from the base digits under pesos2, plus the first check digit
    // with weight 2.
    const int c1 = digitoVerificador(s1);
    const int c2 = digitoVerificador(s2 + 2 * c1);
    return doc.at(static_cast<qsizetype>(N)) == QChar(u'0' + c1)
        && doc.at(static_cast<qsizetype>(N) + 1) == QChar(u'0' + c2);
}

// Fixed national holidays match on day and month alone.
bool eFeriadoFixo(const QDate &data)
{
    struct DiaMes {
        int dia;
        int mes;
    };
    // Day-month pairs only; the year never matters.
    static const DiaMes fixos[] = {{1, 1}, {21, 4}, {1, 5}, {7, 9}, {12, 10}, {2, 11}, {15, 11}, {25, 12}};
    for (const DiaMes &f : fixos)
        if (data.day() == f.dia && data.month() == f.mes)
            return true;
    return false;
}

} // namespace

bool TBibliotecaUtils::ECpfValido(const QString &ACpf)
{
    // Nine base digits of a CPF; its eleven characters are these nine plus two check digits.
    static const std::array<int, 9> pesos1{10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const std::array<int, 9> pesos2{11, 10, 9, 8, 7, 6, 5, 4, 3};
    return documentoValido(ACpf, pesos1, pesos2);
}

bool TBibliotecaUtils::ECnpjValido(const QString &ACnpj)
{
    // CNPJ weights restart at 9 after reaching 2, covering its twelve base digits.
    static const std::array<int, 12> pesos1{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const std::array<int, 12> pesos2{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    return documentoValido(ACnpj, pesos1, pesos2);
}

QString TBibliotecaUtils::GerarSenhaCripto(const QString &ALogin, const QString &ASenha)
{
    if (ALogin.isEmpty())
        throw tarsel::EArgumentException(ResourceStrings::MsgMissingArgument().arg(QStringLiteral("Login")));
    // SHA-256 of the concatenated hashes of login and password, which the loop below hashes again.
    QString h = TUtils::StringToSHA256(TUtils::StringToSHA256(ALogin) + TUtils::StringToSHA256(ASenha));
    // The server expects exactly this chain: one more round than the code of the
    // login's first character.
    const int rounds = ALogin.front().unicode() + 1;
    // Example: a login starting with 'a' (code 97) gives 98 further rounds.
    for (int i = 0; i < rounds; ++i)
        h = TUtils::StringToSHA256(h);
    return h;
}

QString TBibliotecaUtils::BuscarUtc(const QString &Uf, const QDateTime &Data)
{
    Q_UNUSED(Data)
    QString uf = Uf;
    if (uf.isEmpty() || uf == QLatin1String("90") || uf == QLatin1String("91"))
        uf = QStringLiteral("DF");
    // The dots around the state keep one abbreviation from matching part of another or a span
    // across two entries.
    const QString chave = QLatin1Char('.') + uf + QLatin1Char('.');
    if (kUtcMenos4.contains(chave))
        return QStringLiteral("-04:00");
    if (kUtcMenos3.contains(chave))
        return QStringLiteral("-03:00");
    if (kUtcMenos5.contains(chave))
        return QStringLiteral("-05:00");
    // An unknown state gets an empty offset.
    return QString();
}

bool TBibliotecaUtils::EFeriado(const QDate &AData)
{
    if (!AData.isValid())
        return false;
    if (eFeriadoFixo(AData))
        return true;
    // Easter is computed once; Good Friday (-2) and Corpus Christi (+60) derive from it, while
    // CalcularCarnaval computes it again.
    const QDate pascoa = CalcularPascoa(AData.year());
    return AData == CalcularCarnaval(AData.year()) || AData == pascoa.addDays(-2) || AData == pascoa
        || AData == pascoa.addDays(60);
}

bool TBibliotecaUtils::EFeriado(const QDateTime &AData)
{
    if (AData.time() == QTime(0, 0))
        return EFeriado(AData.date());
    return eFeriadoFixo(AData.date());
}

bool TBibliotecaUtils::EDiaUtil(const QDate &AData)
{
    if (!AData.isValid() || EFeriado(AData))
        return false;
    const int dia = AData.dayOfWeek();
    return dia != Qt::Saturday && dia != Qt::Sunday;
}

int TBibliotecaUtils::DiasUteisEntre(const QDate &ADtInicial, const QDate &ADtFinal)
{
    // Counts from the day after ADtInicial through ADtFinal itself, walking backwards when the end
    // comes first, so the result is never negative. Example: from a Friday to the next Monday with
    // no holiday, Saturday, Sunday and Monday are tested and 1 is returned.
    const qint64 dias = ADtInicial.daysTo(ADtFinal);
    const qint64 n = dias < 0 ? -dias : dias;
    const int passo = ADtFinal > ADtInicial ? 1 : -1;
    int uteis = 0;
    for (qint64 i = 1; i <= n; ++i)
        if (EDiaUtil(ADtInicial.addDays(i * passo)))
            ++uteis;
    return uteis;
}

bool TBibliotecaUtils::EHorarioDeVerao(const QString &Uf, const QDateTime &Data)
{
    // An empty state would be "found" in any text.
    if (Uf.isEmpty() || !kUfsHorarioVerao.contains(Uf))
        return false;
    const QDate data = Data.date();
    if (!data.isValid())
        return false;
    // Months before October belong to the season that started in the previous November. A February
    // date of year Y is checked against a start in November of Y-1 and an end in February of Y. An
    // October date gets a start later in its own year and so is outside.
    const int anoInicio = data.month() < 10 ? data.year() - 1 : data.year();
    const QDate inicio = InicioHorarioVerao(anoInicio);
    const QDate fim = FimHorarioVerao(anoInicio + 1);
    // Both limits are taken at midnight: the end day counts only at 00:00 itself.
    if (data < inicio)
        return false;
    return data < fim || (data == fim && Data.time() == QTime(0, 0));
}

QDate TBibliotecaUtils::CalcularPascoa(int AAno)
{
    // Gauss's rule for the civil calendar with M = 24 and N = 5 (years 1900 to 2099).
    const int a = AAno % 19;
    // Trace for 2000: a = 5, d = 119 % 30 = 29, e = 199 % 7 = 3; d + e = 32, so the result is
    // April 23.
    const int d = (19 * a + 24) % 30;
    const int e = (2 * (AAno % 4) + 4 * (AAno % 7) + 6 * d + 5) % 7;
    int mes = 3;
    int dia = d + e + 22;
    // When the March day would pass 31 the date moves to April; the two corrections keep Easter no
    // later than April 25.
    if (d + e >= 10) {
        mes = 4;
        dia = d + e - 9;
        if (dia == 26)
            dia = 19;
        else if (dia == 25 && d == 28 && e == 6 && a > 10)
            dia = 18;
    }
    return QDate(AAno, mes, dia);
}

QDate TBibliotecaUtils::CalcularCarnaval(int AAno)
{
    // Forty-seven days before Easter, which always falls on a Tuesday.
    return CalcularPascoa(AAno).addDays(-47);
}

QDate TBibliotecaUtils::InicioHorarioVerao(int AAno)
{
    return PrimeiroDomingo(AAno, 11);
}

QDate TBibliotecaUtils::FimHorarioVerao(int AAno)
{
    const QDate terceiro = TerceiroDomingo(AAno, 2);
    const QDate domingoDeCarnaval = CalcularCarnaval(AAno).addDays(-2);
    // When the third Sunday of February is Carnival Sunday, the end moves one week later.
    return terceiro == domingoDeCarnaval ? terceiro.addDays(7) : terceiro;
}

QDate TBibliotecaUtils::PrimeiroDomingo(int AAno, int AMes)
{
    // Scans at most the first seven days, one of which is a Sunday for any valid month.
    const QDate primeiro(AAno, AMes, 1);
    for (int i = 0; i < 7; ++i) {
        const QDate dia = primeiro.addDays(i);
        if (dia.dayOfWeek() == Qt::Sunday)
            return dia;
    }
    return QDate(); // no such month (Qt has no year 0)
}

QDate TBibliotecaUtils::TerceiroDomingo(int AAno, int AMes)
{
    // An invalid first Sunday stays invalid after adding days.
    return PrimeiroDomingo(AAno, AMes).addDays(14);
}
