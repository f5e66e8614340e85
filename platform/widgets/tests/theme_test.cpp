#include "Theme.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace tarsel::theme;

namespace {

// The sample the widths are compared on: the letters, the digits and the blank.
const char kSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";

// Tahoma's advance widths for the sample, in hundredths of the em (regular weight).
const int kTahomaWidths[] = {
    60, 59, 60, 68, 56, 52, 67, 67, 37, 41, 59, 50, 77, 67, 71, 55, 71, 62, 56, 59, 65, 60, 90, 58, 57, 56, // A-Z
    53, 55, 46, 55, 53, 32, 55, 56, 23, 28, 50, 23, 84, 56, 54, 55, 55, 36, 45, 33, 56, 50, 74, 49, 50, 45, // a-z
    55, 55, 55, 55, 55, 55, 55, 55, 55, 55,                                                                 // 0-9
    31,                                                                                                     // blank
};
static_assert(sizeof(kTahomaWidths) / sizeof(int) == sizeof(kSample) - 1);

constexpr int kDesignedPixels = 11; // the windows' font height

double designedAverage()
{
    double sum = 0;
    for (int w : kTahomaWidths)
        sum += w;
    return sum / 100.0 * kDesignedPixels / (sizeof(kSample) - 1);
}

double installedAverage(const QString &family)
{
    QFont f(family);
    f.setPixelSize(kDesignedPixels);
    const QFontMetricsF m(f);
    double sum = 0;
    for (const char *p = kSample; *p; ++p)
        sum += m.horizontalAdvance(QChar::fromLatin1(*p));
    return sum / (sizeof(kSample) - 1);
}

} // namespace

// The windows' fixed widths were drawn for Tahoma: the family they use must be installed and
// be the installed sans family whose letters come closest to Tahoma's.
TEST(Theme, UiFamilyIsTheInstalledFamilyNearestTheDesignedWidths)
{
    QFont ui = UiFont(kDesignedPixels);
    ASSERT_EQ(QFontInfo(ui).family(), UiFamily()) << "the windows' family is not installed";

    const double designed = designedAverage();
    const double chosen = installedAverage(UiFamily());
    for (const char *candidate : {"DejaVu Sans", "DejaVu Sans Condensed", "Liberation Sans", "Liberation Sans Narrow",
                                  "Nimbus Sans", "Nimbus Sans Narrow", "FreeSans"}) {
        QFont f(QString::fromLatin1(candidate));
        if (QFontInfo(f).family().compare(QString::fromLatin1(candidate), Qt::CaseInsensitive) != 0)
            continue; // not installed here
        const double avg = installedAverage(QString::fromLatin1(candidate));
        EXPECT_LE(std::abs(chosen - designed), std::abs(avg - designed))
            << candidate << " averages " << avg << " px against Tahoma's " << designed << "; "
            << UiFamily().toStdString() << " averages " << chosen;
    }
    // Close enough that a text drawn to fit in Tahoma needs at most a few pixels more.
    EXPECT_LT(std::abs(chosen - designed) / designed, 0.03) << chosen << " against " << designed;
}
