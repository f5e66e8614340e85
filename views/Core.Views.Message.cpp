/*
 * Builds the modal message dialog from an icon label, a plain-text message label and three hidden
 * buttons; each button stores its answer and closes. The caller sets the text, type and button
 * set. ShowMsg then runs PrepareShow, which loads the icon and sizes the window from the label's
 * natural size, centring it on the primary screen, and then runs exec(). FormShow shows the
 * requested buttons, centres them along the bottom edge and gives focus to one button or to none.
 */
#include "Core.Views.Message.h"

#include "Core.Views.Wiring.h"
#include "Theme.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <cmath>

// The icons live in this static library's resource file; register it once.
static void InitViewsResources()
{
    static bool done = false;
    if (!done) {
        Q_INIT_RESOURCE(views);
        done = true;
    }
}

namespace {

// Round to the nearest integer, ties to even (the default rounding mode).
int RoundHalfEven(double AValue)
{
    // std::lrint uses the current rounding mode, so 0.6 * 1366 = 819.6 gives 820 and a tie such as
    // 2.5 gives 2.
    return int(std::lrint(AValue));
}

QPushButton *NewButton(QWidget *AParent, const QString &AName, const QString &ACaption)
{
    auto *button = new QPushButton(ACaption, AParent);
    button->setObjectName(AName);
    button->resize(TFrmMessage::ButtonWidth, TFrmMessage::ButtonHeight);
    button->hide();
    return button;
}

} // namespace

TFrmMessage::TFrmMessage(QWidget *AParent) : TFrmBase(AParent)
{
    InitViewsResources();
    setObjectName(QStringLiteral("FrmMessage"));

    PnlTitle->setFixedHeight(TitleHeight);
    PnlTitle->setFont(tarsel::theme::UiFont(12));
    BtnMaximize->hide();
    BtnClose->hide();

    // Placed on the window itself, in window coordinates.
    FImgIcon = new QLabel(this);
    FImgIcon->setObjectName(QStringLiteral("ImgIcon"));
    FImgIcon->setGeometry(8, 28, 48, 48);
    FImgIcon->setAlignment(Qt::AlignCenter);

    FLblMessage = new QLabel(this);
    FLblMessage->setObjectName(QStringLiteral("LblMessage"));
    FLblMessage->setTextFormat(Qt::PlainText); // server texts are never rich text
    FLblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FLblMessage->setWordWrap(false);
    FLblMessage->move(64, 34);

    FBtnOk = NewButton(this, QStringLiteral("BtnOk"), QStringLiteral("&Ok"));
    FBtnYes = NewButton(this, QStringLiteral("BtnYes"), QStringLiteral("&Sim"));
    FBtnNo = NewButton(this, QStringLiteral("BtnNo"), QStringLiteral("&Não"));
    tarsel::views::Connect(FBtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    tarsel::views::Connect(FBtnYes, &QPushButton::clicked, this, [this] { BtnYesClick(); });
    tarsel::views::Connect(FBtnNo, &QPushButton::clicked, this, [this] { BtnNoClick(); });
}

TFrmMessage::~TFrmMessage() = default;

void TFrmMessage::FormCreate()
{
    TFrmBase::FormCreate();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

QString TFrmMessage::IconResource(TMessageType AType)
{
    switch (AType) {
    case TMessageType::mstInformation:
        return QStringLiteral(":/views/icons/INFORMACAO.png");
    case TMessageType::mstConfirmation:
        return QStringLiteral(":/views/icons/CONFIRMACAO.png");
    case TMessageType::mstWarning:
        return QStringLiteral(":/views/icons/ALERTA.png");
    case TMessageType::mstError:
        return QStringLiteral(":/views/icons/ERRO.png");
    }
    return QString();
}

QString TFrmMessage::DisplayText(const QString &AText)
{
    QString text = AText;
    // CRLF pairs must become line feeds before lone carriage returns do; in the other order each
    // CRLF would turn into two line feeds and add an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QChar(13), QChar(10));
    return text;
}

void TFrmMessage::PrepareShow()
{
    EnsureCreated();
    FImgIcon->setPixmap(QPixmap(IconResource(FType)));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The window may take at most 60% of the primary screen's width and 80% of its height: on
    // 1920x1080 that is 1152 by 864.
    const int maxW = RoundHalfEven(0.6 * screen.width());
    const int maxH = RoundHalfEven(0.8 * screen.height());
    resize(maxW, maxH);

    FLblMessage->setWordWrap(false);
    FLblMessage->setText(DisplayText(FMessage));
    FLblMessage->adjustSize();

    // The window width is the label's right edge plus a 40-pixel margin: a 300-pixel label gives
    // 64 + 300 + 40 = 404.
    int w = FLblMessage->x() + FLblMessage->width() + 40;
    if (w > maxW) {
        // When the text is too wide, the label gets what the maximum leaves after its left offset
        // and the margin (1152 - 64 - 40 = 1048 on 1920x1080). It then wraps, with its height
        // taken from heightForWidth at that width.
        const int labelWidth = maxW - FLblMessage->x() - 40;
        FLblMessage->setWordWrap(true);
        FLblMessage->resize(labelWidth, FLblMessage->heightForWidth(labelWidth));
        w = maxW;
    }

    // The 80 pixels below the label leave room for the 30-pixel button row, which FormShow places
    // 16 pixels above the bottom edge.
    int h = FLblMessage->height() + FLblMessage->y() + 80;
    if (h > maxH) {
        // The text below is cut off; the buttons stay inside the window.
        FLblMessage->resize(FLblMessage->width(), maxH - FLblMessage->y() - 80);
        h = maxH;
    }

    resize(w, h);
    move(screen.x() + (screen.width() - w) / 2, screen.y() + (screen.height() - h) / 2);
}

// Only the button handlers write FReturn, so a close without a click answers the value it already
// held, which is msrOk on a fresh dialog.
TMessageReturn TFrmMessage::ShowMsg()
{
    PrepareShow();
    exec();
    return FReturn;
}

void TFrmMessage::FormShow()
{
    bool ok = false;
    bool yesNo = false;
    QPushButton *focused = nullptr;
    // mbDefault picks by type: a confirmation gets Yes and No with focus on No, and any other type
    // gets Ok with focus on Ok.
    switch (FButtons) {
    case TMessageButton::mbOk:
        ok = true;
        focused = FBtnOk;
        break;
    case TMessageButton::mbOkWithoutFocus:
        ok = true;
        break;
    case TMessageButton::mbYesNoFocusNo:
        yesNo = true;
        focused = FBtnNo;
        break;
    case TMessageButton::mbYesNoFocusYes:
        yesNo = true;
        focused = FBtnYes;
        break;
    case TMessageButton::mbYesNoWithoutFocus:
        yesNo = true;
        break;
    case TMessageButton::mbDefault:
        if (FType == TMessageType::mstConfirmation) {
            yesNo = true;
            focused = FBtnNo;
        } else {
            ok = true;
            focused = FBtnOk;
        }
        break;
    }

    // Without focus no button can take it, so Enter clicks nothing.
    const Qt::FocusPolicy policy = focused ? Qt::StrongFocus : Qt::NoFocus;
    for (QPushButton *button : {FBtnOk, FBtnYes, FBtnNo})
        button->setFocusPolicy(policy);
    FBtnOk->setVisible(ok);
    FBtnYes->setVisible(yesNo);
    FBtnNo->setVisible(yesNo);

    const int w = width();
    const int h = height();
    if (ok) {
        FBtnOk->move(w / 2 - FBtnOk->width() / 2, h - FBtnOk->height() - 16);
    } else if (yesNo) {
        // Yes ends 4 pixels left of the centre and No starts 4 pixels right of it, leaving an
        // 8-pixel gap: on a 404-wide window Yes sits at x 118 and No at x 206.
        FBtnYes->move(w / 2 - FBtnYes->width() - 4, h - FBtnYes->height() - 16);
        FBtnNo->move(w / 2 + 4, h - FBtnNo->height() - 16);
    }

    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
}

void TFrmMessage::BtnOkClick()
{
    FReturn = TMessageReturn::msrOk;
    close();
}

void TFrmMessage::BtnYesClick()
{
    FReturn = TMessageReturn::msrYes;
    close();
}

void TFrmMessage::BtnNoClick()
{
    FReturn = TMessageReturn::msrNo;
    close();
}
