#pragma once

// For the layer's sources only.

#include <QAccessibleInterface>
#include <QPointer>

#include "platform/qt/AccessSource.h"

namespace lh {

class WindowWidget;

// A part that a window of ours paints itself (a label, a picture, a photo of
// a grid), as screen readers see it. It follows its window's AccessSource by
// index, so it always describes what is at that place now, and is no longer
// valid once the window is gone or has fewer parts.
class PartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PartAccessible(WindowWidget* host, int32_t index);

    int32_t index() const { return index_; }
    WindowWidget* host() const { return host_; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The part as the source describes it now; a default part when invalid.
    AccessPart part() const;

    QPointer<WindowWidget> host_;
    int32_t index_;
};

}  // namespace lh
