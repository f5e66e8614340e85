#pragma once
// Toggle switch: a sliding switch that shows its state text ("Não"/"Sim") and a
// caption beside it. Space or a click switches it; toggled fires for every change,
// switched by the agent or set by the program.

#include <QAbstractButton>

namespace tarsel::widgets {

class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(const QString &caption = {}, QWidget *parent = nullptr);

    void setStateTexts(const QString &off, const QString &on);
    const QString &offText() const { return m_off; }
    const QString &onText() const { return m_on; }
    // The text of the current state.
    QString stateText() const { return isChecked() ? m_on : m_off; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRect trackRect() const;

    QString m_off = QStringLiteral("Não");
    QString m_on = QStringLiteral("Sim");
};

} // namespace tarsel::widgets
