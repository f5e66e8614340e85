#pragma once
// The modal message dialog behind TViewApi::ShowMessage: an icon by kind, the text in a
// label that sizes the window, and the buttons of the requested set.

#include "Core.Views.Base.h"

#include <QString>

class QLabel;
class QPushButton;

enum class TMessageType { mstInformation, mstConfirmation, mstWarning, mstError };

enum class TMessageButton {
    mbOk,
    mbOkWithoutFocus,
    mbYesNoFocusNo,
    mbYesNoFocusYes,
    mbYesNoWithoutFocus,
    mbDefault,
};

enum class TMessageReturn { msrOk, msrYes, msrNo };

class TFrmMessage : public TFrmBase {
    Q_OBJECT
public:
    static constexpr int TitleHeight = 20;
    static constexpr int ButtonWidth = 80;
    static constexpr int ButtonHeight = 30;

    explicit TFrmMessage(QWidget *AParent = nullptr);
    ~TFrmMessage() override;

    void SetMessage(const QString &AValue) { FMessage = AValue; }
    void SetMessageType(TMessageType AValue) { FType = AValue; }
    void SetButtons(TMessageButton AValue) { FButtons = AValue; }

    // Sets the icon and sizes the window to the text; ShowMsg does it before showing.
    // Runs the creation step first when it has not run yet.
    void PrepareShow();
    // Shows the dialog modally and answers the button clicked (msrOk when closed by Esc).
    TMessageReturn ShowMsg();
    TMessageReturn Return() const { return FReturn; }

    QLabel *ImgIcon() const { return FImgIcon; }
    QLabel *LblMessage() const { return FLblMessage; }
    QPushButton *BtnOk() const { return FBtnOk; }
    QPushButton *BtnYes() const { return FBtnYes; }
    QPushButton *BtnNo() const { return FBtnNo; }

    // Resource of the icon of each kind.
    static QString IconResource(TMessageType AType);
    // The texts break lines with a lone carriage return or CRLF; a label needs line feeds.
    static QString DisplayText(const QString &AText);

protected:
    // The base's creation step, then the stay-on-top style.
    void FormCreate() override;
    // Applies the button set.
    void FormShow() override;

private:
    void BtnOkClick();
    void BtnYesClick();
    void BtnNoClick();

    QLabel *FImgIcon = nullptr;
    QLabel *FLblMessage = nullptr;
    QPushButton *FBtnOk = nullptr;
    QPushButton *FBtnYes = nullptr;
    QPushButton *FBtnNo = nullptr;

    QString FMessage;
    TMessageType FType = TMessageType::mstInformation;
    TMessageButton FButtons = TMessageButton::mbDefault;
    TMessageReturn FReturn = TMessageReturn::msrOk;
};
