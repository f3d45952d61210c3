/*
 * Describes a dialog button to screen readers from the button's live properties and turns their
 * press and toggle requests into clicks. The role is fixed at construction and later decides
 * whether a press action is offered.
 */
#include "platform/qt/ButtonAccessible.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/HostAccessible.h"

namespace lh {

namespace {

QAccessible::Role roleOf(QAbstractButton* button) {
    if (qobject_cast<QCheckBox*>(button)) return QAccessible::CheckBox;
    if (qobject_cast<QRadioButton*>(button)) return QAccessible::RadioButton;
    return QAccessible::Button;
}

// "&Next" reads "Next"; "&&" is a plain ampersand.
QString withoutMnemonic(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The marker is skipped and the character after it is copied without a test, so "A && B"
        // gives "A & B"; an ampersand at the very end has nothing to mark and stays.
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace

ButtonAccessible::ButtonAccessible(QAbstractButton* button)
    : QAccessibleWidget(button, roleOf(button)) {}

QAbstractButton* ButtonAccessible::button() const {
    return static_cast<QAbstractButton*>(widget());
}

QString ButtonAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        const QString name = button()->accessibleName();
        // A name set for accessibility wins as it stands; the caption is only the fallback,
        // stripped of its marker and outer spaces.
        return name.isEmpty() ? withoutMnemonic(button()->text()).trimmed() : name;
    }
    if (t == QAccessible::Description) {
        const QString description = button()->accessibleDescription();
        return description.isEmpty() ? button()->toolTip() : description;
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State ButtonAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    QAbstractButton* b = button();
    s.checkable = b->isCheckable();
    s.checked = b->isChecked();
    s.pressed = b->isDown();
    if (auto* push = qobject_cast<QPushButton*>(b)) s.defaultButton = push->isDefault();
    return s;
}

QStringList ButtonAccessible::actionNames() const {
    QStringList names;
    if (widget()->isEnabled()) {
        if (button()->isCheckable()) names << toggleAction();
        // A checkable push button offers both actions, and either one clicks it once.
        if (role() == QAccessible::Button) names << pressAction();
    }
    return names + QAccessibleWidget::actionNames();
}

void ButtonAccessible::doAction(const QString& actionName) {
    if (blockedByModal(widget())) return;
    if (actionName == pressAction() || actionName == toggleAction()) {
        if (widget()->isEnabled()) button()->click();
        // Returning here keeps a press or toggle of a disabled button from reaching the base
        // class.
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

}  // namespace lh
