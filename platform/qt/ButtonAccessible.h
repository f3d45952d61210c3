#pragma once

// For the layer's sources only.

#include <QAbstractButton>
#include <QAccessibleWidget>

namespace lh {

// A push button, check box or radio button of a dialog as screen readers see
// it. Every action goes through the button's click, so the dialog hears a
// toggle from a screen reader exactly as it hears a click of the mouse.
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(QAbstractButton* button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QAbstractButton* button() const;
};

}  // namespace lh
