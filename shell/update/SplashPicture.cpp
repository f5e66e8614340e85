#include "SplashPicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

#include <utility>

namespace {

// Handed over and taken on the GUI thread; only the drawing is on another.
QFuture<QImage> g_ahead;

} // namespace

void SplashPictureAhead(QFuture<QImage> AImage)
{
    g_ahead = std::move(AImage);
}

QFuture<QImage> TakeSplashPictureAhead()
{
    return std::exchange(g_ahead, QFuture<QImage>());
}

QPixmap SplashPicture()
{
    return QPixmap::fromImage(SplashImage());
}

QPixmap SplashPictureOf(const QFuture<QImage> &AImage)
{
    // None handed over, or a thread that gave up (no result, or an empty one): drawn here.
    if (AImage.isValid() && AImage.resultCount() > 0) {
        const QImage image = AImage.result();
        if (!image.isNull())
            return QPixmap::fromImage(image);
    }
    return SplashPicture();
}

QImage SplashImage()
{
    QImage picture(600, 352, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, 352);
    background.setColorAt(0.0, QColor(0x1c, 0x24, 0x7a));
    background.setColorAt(1.0, QColor(0x11, 0x16, 0x51));
    p.fillRect(picture.rect(), background);

    // A road in perspective under the name.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0b, 0x0f, 0x38));
    p.drawPolygon(QPolygonF({QPointF(250, 352), QPointF(350, 352), QPointF(306, 200), QPointF(294, 200)}));
    p.setBrush(QColor(0xf2, 0xc0, 0x3a));
    for (int i = 0; i < 4; ++i) {
        const double y = 210 + i * 36;
        const double w = 2 + i * 1.5;
        p.drawRect(QRectF(300 - w / 2, y, w, 14 + i * 4));
    }

    QFont title(QStringLiteral("DejaVu Sans"), 40, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 70, 600, 70), Qt::AlignCenter, QStringLiteral("Tarsel Kova"));
    QFont subtitle(QStringLiteral("DejaVu Sans"), 13);
    p.setFont(subtitle);
    p.setPen(QColor(0xd0, 0xd6, 0xf5));
    p.drawText(QRect(0, 140, 600, 30), Qt::AlignCenter, QStringLiteral("Gestão de transportes rodoviários"));
    p.end();
    return picture;
}
