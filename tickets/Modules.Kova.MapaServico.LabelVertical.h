#pragma once
// The service map's floor side bars: white bold text on dark navy, turned a quarter,
// lighter under the pointer. A bar is a Tab stop: Space or Enter on it acts as a click,
// and a dotted frame shows that it has the keys.

#include <QString>
#include <QWidget>

#include <functional>

class QEnterEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

// A label whose text runs vertically (the floor side bars); clicking it, or Space or
// Enter while it has the focus, raises OnClick.
class TLabelVertical : public QWidget {
    Q_OBJECT
public:
    // AAngulo 90 reads bottom to top, 270 top to bottom.
    TLabelVertical(int AAngulo, QWidget *AParent = nullptr);
    QString Text() const { return FTexto; }
    void SetText(const QString &AValue);
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void enterEvent(QEnterEvent *AEvent) override;
    void leaveEvent(QEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void focusInEvent(QFocusEvent *AEvent) override;
    void focusOutEvent(QFocusEvent *AEvent) override;

private:
    int FAngulo;
    QString FTexto;
    bool FSobPonteiro = false;
};
