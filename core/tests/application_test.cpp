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

namespace {
// A button that notices an exception passing out of its own event handling: one
// that unwinds through Qt's frames on its way to the application's guard.
class ProbeButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    int crossed = 0;

protected:
    bool event(QEvent *e) override
    {
        try {
            return QPushButton::event(e);
        } catch (...) {
            ++crossed;
            throw;
        }
    }
};
} // namespace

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
    ProbeButton button(QStringLiteral("Vender"));
    int clicks = 0;
    // Handlers are connected through the entry-point guard, which catches in the
    // handler's own frame: nothing unwinds through Qt's.
    QObject::connect(&button, &QPushButton::clicked, &button, tarsel::guarded([&] {
        ++clicks;
        if (clicks == 1)
            throw tarsel::Exception(QStringLiteral("clique falhou"));
        if (clicks == 2)
            throw tarsel::EAbort();
    }));
    button.show();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(&button, Qt::LeftButton);
    tarsel::setUnhandledExceptionHandler(previous);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(seen, QStringList{QStringLiteral("clique falhou")});
    EXPECT_EQ(button.crossed, 0);
}
