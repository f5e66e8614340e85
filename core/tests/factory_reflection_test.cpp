// Creation, copy, destruction and property types by type information, and the variant helpers.

#include "Core.Common.Factory.h"
#include "Core.Common.Helpers.h"
#include "EntityLazy.h"
#include "EntityList.h"
#include "EntityRegistry.h"
#include "Framework.Common.Utils.h"
#include "Money.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Plain class with an invokable default constructor, passed into TVinculo by pointer.
class TBloco : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE TBloco() = default;
};

class TLinhaX : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Prefixo MEMBER FPrefixo)
public:
    Q_INVOKABLE TLinhaX() = default;
    // An invokable method that is not a constructor; InvokeMethod throws EReflectionError for it
    // rather than the not-found message.
    Q_INVOKABLE int Contar() const { return 1; }
    QString FPrefixo;
};

// Gives GetPropType properties of many value types, plus Linha, a lazy association to TLinhaX
// reached through LinhaHolder.
class TVinculo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(bool Ativo MEMBER FAtivo)
    Q_PROPERTY(QDateTime DtCadastro MEMBER FDtCadastro)
    Q_PROPERTY(QDate Data MEMBER FData)
    Q_PROPERTY(QTime Hora MEMBER FHora)
    Q_PROPERTY(qint64 Despacho MEMBER FDespacho)
    Q_PROPERTY(tarsel::Money Valor MEMBER FValor)
    Q_PROPERTY(QVariant Qualquer MEMBER FQualquer)
    Q_PROPERTY(tarsel::LazyHolder *Linha READ LinhaHolder)
public:
    // The only constructor needs both pointers, so reflection must pass exactly a TBloco* and a
    // TLinhaX*, in that order.
    Q_INVOKABLE TVinculo(TBloco *ABloco, TLinhaX *ALinha) : bloco(ABloco) { FLinha.Set(ALinha); }
    // Plain member, not a property.
    TBloco *bloco = nullptr;
    QUuid FId;
    bool FAtivo = false;
    QDateTime FDtCadastro;
    QDate FData;
    QTime FHora;
    qint64 FDespacho = 0;
    tarsel::Money FValor;
    QVariant FQualquer;
    tarsel::Lazy<TLinhaX> FLinha;
private:
    tarsel::LazyHolder *LinhaHolder() { return &FLinha; }
};

// Shaped like a search definition: owning lists of fields, a title, a flag, and a
// default field that only the declaring operations set.
class TCampo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(QVariant Value MEMBER FValue)
public:
    Q_INVOKABLE TCampo() = default;
    QString FName;
    QString FCaption;
    QVariant FValue;
};

class TPesquisa : public QObject {
    Q_OBJECT
    Q_PROPERTY(TObjectList<TCampo> *FilterFields READ FilterFields)
    Q_PROPERTY(TObjectList<TCampo> *StoredFilters READ StoredFilters)
    Q_PROPERTY(TCampo *DefaultFilterField READ DefaultFilterField)
    Q_PROPERTY(QString Title MEMBER FTitle)
    Q_PROPERTY(bool PreloadData MEMBER FPreloadData)
public:
    Q_INVOKABLE TPesquisa() = default;
    TObjectList<TCampo> *FilterFields() { return &FFilterFields; }
    TObjectList<TCampo> *StoredFilters() { return &FStoredFilters; }
    TCampo *DefaultFilterField() const { return FDefault; }
    void AddFilterField(const QString &AName, const QString &ACaption, bool ADefault)
    {
        auto *f = new TCampo;
        f->FName = AName;
        f->FCaption = ACaption;
        FFilterFields.Add(f);
        // The field flagged as default becomes FDefault; a later flagged field would replace it.
        if (ADefault)
            FDefault = f;
    }
    QString FTitle;
    bool FPreloadData = true;
private:
    TObjectList<TCampo> FFilterFields;
    TObjectList<TCampo> FStoredFilters;
    // Points to an element of FFilterFields.
    TCampo *FDefault = nullptr;
};

TEST(FactoryReflection, InvokeMethodFindsConstructorsByNameAndExactTypes)
{
    TBloco bloco;
    TLinhaX linha;
    // The name is matched without regard to case: create finds Create.
    const QVariant made = TUtils::InvokeMethod<TVinculo>(
        QStringLiteral("create"), {QVariant::fromValue(&bloco), QVariant::fromValue(&linha)});
    // InvokeMethod returns the new object inside a QVariant, and the caller owns it.
    std::unique_ptr<TVinculo> v(made.value<TVinculo *>());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->bloco, &bloco);
    EXPECT_EQ(v->FLinha.Get(), &linha);

    // Wrong order of argument types, or too few: not found.
    const struct { QString name; QVariantList args; } misses[] = {
        {QStringLiteral("Create"), {QVariant::fromValue(&linha), QVariant::fromValue(&bloco)}},
        {QStringLiteral("Create"), {}},
        {QStringLiteral("Criar"), {QVariant::fromValue(&bloco), QVariant::fromValue(&linha)}},
    };
    for (const auto &m : misses) {
        try {
            TUtils::InvokeMethod<TVinculo>(m.name, m.args);
            ADD_FAILURE() << m.name.toStdString();
        } catch (const tarsel::Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Method %1 not found").arg(m.name));
        }
    }
    // A method that exists but creates nothing.
    EXPECT_THROW(TUtils::InvokeMethod<TLinhaX>(QStringLiteral("contar")), tarsel::entity::EReflectionError);

    std::unique_ptr<TList<TLinhaX>> list(TUtils::InvokeMethod<TList<TLinhaX>>(QStringLiteral("Create")).value<TList<TLinhaX> *>());
    ASSERT_NE(list, nullptr);
    // TList's Create takes no argument, so an int argument is not matched.
    EXPECT_THROW(TUtils::InvokeMethod<TList<TLinhaX>>(QStringLiteral("Create"), {QVariant(1)}), tarsel::Exception);
}

TEST(FactoryReflection, CloneOfASearchDefinitionHasItsOwnListsAndElements)
{
    TPesquisa source;
    source.FTitle = QStringLiteral("Pesquisa de Clientes");
    source.FPreloadData = false;
    source.AddFilterField(QStringLiteral("Pessoa.Nome"), QStringLiteral("Nome"), true);
    source.AddFilterField(QStringLiteral("Pessoa.Codigo"), QStringLiteral("Código"), false);
    auto *stored = new TCampo;
    stored->FName = QStringLiteral("Pessoa.Nome");
    stored->FValue = QStringLiteral("JOSE");
    source.StoredFilters()->Add(stored);

    std::unique_ptr<TPesquisa> copy(TUtils::Clone(&source));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->FTitle, source.FTitle);
    EXPECT_FALSE(copy->FPreloadData);
    // DefaultFilterField has only a READ accessor, and the copy's default comes back null.
    EXPECT_EQ(copy->DefaultFilterField(), nullptr);
    ASSERT_EQ(copy->FilterFields()->Count(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        // Elements are new objects with the same values, not the source's pointers.
        EXPECT_NE(copy->FilterFields()->Items(i), source.FilterFields()->Items(i));
        EXPECT_EQ(copy->FilterFields()->Items(i)->FName, source.FilterFields()->Items(i)->FName);
        EXPECT_EQ(copy->FilterFields()->Items(i)->FCaption, source.FilterFields()->Items(i)->FCaption);
    }
    ASSERT_EQ(copy->StoredFilters()->Count(), 1);
    EXPECT_NE(copy->StoredFilters()->Items(0), stored);
    EXPECT_EQ(copy->StoredFilters()->Items(0)->FValue, QVariant(QStringLiteral("JOSE")));

    QPointer<QObject> element(copy->FilterFields()->Items(0));
    copy.reset();
    // The copy's lists own their new elements: deleting the copy frees them and leaves the source
    // with its 2 fields.
    EXPECT_TRUE(element.isNull());
    EXPECT_EQ(source.FilterFields()->Count(), 2);
    // A null source gives a null copy.
    EXPECT_EQ(TUtils::Clone<TPesquisa>(nullptr), nullptr);
}

TEST(FactoryReflection, CascadeDestroyFreesTheGraphAndClearsTheVariable)
{
    auto *bloco = new TBloco;
    auto *linha = new TLinhaX;
    auto *vinculo = new TVinculo(bloco, linha);
    QPointer<QObject> pl(linha);
    // The test frees bloco itself, since it is held in a plain member; the cascade is checked only
    // on linha, which is reached through the Linha holder.
    delete bloco;
    TVinculo *variable = vinculo;
    TUtils::CascadeDestroy(variable, true);
    // The variable is passed by reference and set to null after its graph is freed.
    EXPECT_EQ(variable, nullptr);
    EXPECT_TRUE(pl.isNull());
    // A null start is accepted.
    TUtils::CascadeDestroy(nullptr);
}

TEST(FactoryReflection, PropertyTypes)
{
    // Ativo is a bool and maps to ftUnknown, the Money property maps to ftFloat and qint64 to
    // ftInteger; paths follow dotted associations in any letter case.
    const struct { const char *path; TFieldType type; } cases[] = {
        {"Ativo", TFieldType::ftUnknown},
        {"Id", TFieldType::ftGuid},
        {"Linha.Prefixo", TFieldType::ftString},
        {"linha.prefixo", TFieldType::ftString},
        {"DtCadastro", TFieldType::ftDateTime},
        {"Data", TFieldType::ftDate},
        {"Hora", TFieldType::ftTime},
        {"Despacho", TFieldType::ftInteger},
        {"Valor", TFieldType::ftFloat},
        {"Qualquer", TFieldType::ftVariant},
        {"Linha", TFieldType::ftObject},
    };
    // TVinculo has no parameterless constructor: its association's class comes from
    // the class registered for the holder's prototype, so register one.
    tarsel::entity::registerClass(&TVinculo::staticMetaObject, []() -> QObject * { return new TVinculo(nullptr, nullptr); });
    for (const auto &c : cases)
        EXPECT_EQ(TUtils::GetPropType<TVinculo>(QString::fromLatin1(c.path)), c.type) << c.path;
    try {
        // Linha resolves to TLinhaX, which has no Nome, and the message names the type where the
        // lookup failed.
        TUtils::GetPropType<TVinculo>(QStringLiteral("Linha.Nome"));
        FAIL();
    } catch (const tarsel::EArgumentException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Property Nome not found in type TLinhaX"));
    }
}

TEST(FactoryHelpers, VariantAsIntegerAndString)
{
    // VariantAsInteger trims spaces and gives 0 for text that is not a whole int, such as 1a or a
    // number past the int range, for a double with a fraction (12.0 gives 12, 12.5 gives 0), and
    // for bools and dates. VariantAsString writes a comma decimal, True for a bool, and dates with
    // the day first.
    const struct { QVariant value; int integer; const char *text; } cases[] = {
        {QVariant(QStringLiteral(" 12 ")), 12, " 12 "},
        {QVariant(QStringLiteral("1a")), 0, "1a"},
        {QVariant(), 0, ""},
        {QVariant(QString()), 0, ""},
        {QVariant(42), 42, "42"},
        {QVariant(12.5), 0, "12,5"},
        {QVariant(12.0), 12, "12"},
        {QVariant(QStringLiteral("99999999999")), 0, "99999999999"},
        {QVariant(QStringLiteral("-7")), -7, "-7"},
        {QVariant(true), 0, "True"},
        {QVariant(QDate(2025, 3, 5)), 0, "05/03/2025"},
        {QVariant(QDateTime(QDate(2025, 3, 5), QTime(7, 45))), 0, "05/03/2025 07:45:00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VariantAsInteger(c.value), c.integer) << c.text;
        EXPECT_EQ(VariantAsString(c.value), QString::fromUtf8(c.text)) << c.text;
    }
}

} // namespace

#include "factory_reflection_test.moc"
