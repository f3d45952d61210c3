#pragma once

// Reading windows as a screen reader does, through Qt's own accessibility
// interfaces on the offscreen platform.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWidget>

#include <functional>
#include <string>

#include "platform/qt/Window.h"
#include "platform/qt/WindowImpl.h"

namespace lh::test {

inline QAccessibleInterface* accessOf(const Window* window) {
    return window ? QAccessible::queryAccessibleInterface(window->impl()->widget.data()) : nullptr;
}

inline std::string nameOf(QAccessibleInterface* node) {
    return node ? node->text(QAccessible::Name).toStdString() : std::string();
}

// Every node below `root` (depth first, in reading order) until `visit` answers true.
inline QAccessibleInterface* walk(QAccessibleInterface* root,
                                  const std::function<bool(QAccessibleInterface*)>& visit) {
    if (!root) return nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* c = root->child(i);
        if (!c) continue;
        if (visit(c)) return c;
        if (QAccessibleInterface* found = walk(c, visit)) return found;
    }
    return nullptr;
}

// The first node below `root` of `role` named `name`; null when none.
inline QAccessibleInterface* findNode(QAccessibleInterface* root, QAccessible::Role role,
                                      const std::string& name) {
    return walk(root, [&](QAccessibleInterface* n) {
        return n->role() == role && nameOf(n) == name;
    });
}

// Runs the named action when the node offers it; false when it does not.
inline bool act(QAccessibleInterface* node, const QString& action) {
    QAccessibleActionInterface* actions = node ? node->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action)) return false;
    actions->doAction(action);
    return true;
}

// Every child below `root` names its node as parent and sits where the
// parent says; returns the number of nodes seen.
inline int expectLinksHold(QAccessibleInterface* root) {
    int seen = 0;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* c = root->child(i);
        EXPECT_NE(c, nullptr) << nameOf(root) << " child " << i;
        if (!c) continue;
        ++seen;
        EXPECT_EQ(c->parent(), root) << nameOf(c) << " under " << nameOf(root);
        EXPECT_EQ(root->indexOfChild(c), i) << nameOf(c);
        seen += expectLinksHold(c);
    }
    return seen;
}

}  // namespace lh::test
