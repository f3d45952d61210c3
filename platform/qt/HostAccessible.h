#pragma once

// For the layer's sources only.

#include <QAccessibleWidget>
#include <QPointer>

#include <map>
#include <vector>

#include "platform/qt/AccessSource.h"

namespace lh {

class WindowWidget;

// One window of ours as screen readers see it. Its children are the parts
// its AccessSource lists, in that order, followed by any other shown child
// widget (a native edit field, say). A child window without a role of its
// own (a layout) stands aside: its own children take its place, and their
// parent is this node. Parts the window paints itself get interfaces of
// their own, kept here until the window goes.
class HostAccessible : public QAccessibleWidget {
public:
    explicit HostAccessible(WindowWidget* widget);
    ~HostAccessible() override;

    // Null once the window or its handler is gone, or for a window without source.
    AccessSource* source() const;
    // Whether the node stands aside for its children (see above).
    bool standsAside() const;
    // The node that stands for `widget` in the tree: its own, or that of the
    // nearest parent that does not stand aside.
    static QAccessibleInterface* nodeFor(QWidget* widget);
    // The interface of part `index` (not a window); made on first asking.
    QAccessibleInterface* partInterface(int32_t index) const;

    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    // A child in the tree: a widget's own node, or a part that this window
    // or a child window standing aside paints (`owner`).
    struct Entry {
        QWidget* widget = nullptr;
        const HostAccessible* owner = nullptr;
        int32_t part = -1;
    };
    std::vector<Entry> entries() const;
    void collect(std::vector<Entry>& out) const;
    static QAccessibleInterface* interfaceOf(const Entry& entry);

    WindowWidget* host_;
    mutable std::map<int32_t, QAccessible::Id> parts_;
};

// Whether a modal window other than `widget`'s own stands over it, so that a
// click there would go nowhere; an action from the bus then does nothing too.
bool blockedByModal(const QWidget* widget);

// Maps between the layer's descriptions and Qt's.
QAccessible::Role qtRoleOf(AccessRole role);
QAccessible::State qtStateOf(uint32_t states);
QStringList actionNamesOf(uint32_t actions);
// The AccessAction of a Qt action name; 0 when it is none of ours.
uint32_t actionOfName(const QString& name);

}  // namespace lh
