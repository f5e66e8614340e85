#include "Core.Common.Application.h"
#include "Exception.h"
#include "ExceptionGuard.h"
#include "TestMain.h"
#include "Theme.h"

#include <QFont>
#include <QFontInfo>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
const bool useOurApplication = [] {
    tarselTestApplicationFactory = [](int &argc, char **argv) -> QApplication * { return new TApplication(argc, argv); };
    return true;
}();
} // namespace

TEST(Application, RegionalSettingsArePortugueseOfBrazil)
{
    ASSERT_TRUE(useOurApplication);
    QLocale::setDefault(QLocale::c());
    TApplication::ApplyRegionalSettings();
    const QLocale l;
    EXPECT_EQ(l.language(), QLocale::Portuguese);
    EXPECT_EQ(l.territory(), QLocale::Brazil);
    EXPECT_EQ(l.toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
    // Tahoma, which the windows name, is drawn in the family chosen for its widths.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Tahoma"))).family(), tarsel::theme::UiFamily());
}

TEST(Application, ExceptionFromAClickReachesTheHandlerAndTheLoopGoesOn)
{
    ASSERT_NE(qobject_cast<TApplication *>(qApp), nullptr);
    QStringList seen;
    auto previous = tarsel::setUnhandledExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const tarsel::Exception &ex) {
            seen << ex.message();
        }
    });
    QPushButton button(QStringLiteral("Vender"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        if (clicks == 1)
            throw tarsel::Exception(QStringLiteral("clique falhou"));
        if (clicks == 2)
            throw tarsel::EAbort();
    });
    button.show();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(&button, Qt::LeftButton);
    tarsel::setUnhandledExceptionHandler(previous);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(seen, QStringList{QStringLiteral("clique falhou")});
}
