/*
 * Wraps a QTreeWidget in a window of the layer and names its items by number, so callers never
 * hold Qt pointers. The items map leads from a number to the widget item, and each widget item
 * carries its number back in a data role; both must change together whenever items are added or
 * deleted. Qt's signals pass through Impl to the listener, except expansion changes made while
 * quiet is set. Branches can be filled late: an item with an expand mark but no children asks the
 * listener for them when it is opened.
 */
#include "platform/qt/TreeControl.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <unordered_map>

#include "platform/qt/QtConvert.h"
#include "platform/qt/SyntheticClick.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

// The control's window paints nothing: the tree widget covers it.
class HostHandler : public WindowHandler {
public:
    void onWindowPaint(Canvas&) override {}
};

constexpr int kIdRole = Qt::UserRole;

}  // namespace

struct TreeControl::Impl : public QObject {
    Impl(Window* parent, TreeListener* listener)
        : listener(listener), window(std::make_unique<Window>(&handler, parent)) {}

    bool eventFilter(QObject* watched, QEvent* event) override;

    QTreeWidgetItem* find(Item item) const {
        auto it = items.find(item);
        // Null for numbers that were removed or never given, and for kNoItem; the public methods
        // rely on this to ignore stale numbers.
        return it == items.end() ? nullptr : it->second.widgetItem;
    }
    static Item idOf(const QTreeWidgetItem* item) {
        return item ? item->data(0, kIdRole).toUInt() : kNoItem;
    }
    // Forgets the numbers of every item below `item`.
    void forgetBelow(QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            // Goes depth first and reads numbers from the items themselves, so it must run before
            // they are deleted.
            forgetBelow(child);
            items.erase(idOf(child));
        }
    }
    // Strict: an item is not below itself, and a null item is below nothing.
    bool isBelow(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor) const {
        for (const QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
            if (p == ancestor) return true;
        return false;
    }
    QIcon icon(Icon kind) const {
        QStyle* style = tree->style();
        switch (kind) {
            case kIconComputer:
                return style->standardIcon(QStyle::SP_ComputerIcon);
            case kIconHome:
                return style->standardIcon(QStyle::SP_DirHomeIcon);
            case kIconDrive:
                return style->standardIcon(QStyle::SP_DriveHDIcon);
            case kIconFolderLink:
                return style->standardIcon(QStyle::SP_DirLinkIcon);
            case kIconFolder:
                break;
        }
        // Reached for kIconFolder and for a value outside the cases above.
        return style->standardIcon(QStyle::SP_DirIcon);
    }
    void onExpanded(QTreeWidgetItem* item) {
        if (quiet) return;
        // Read before the listener runs, because the listener may delete the item and the pointer
        // could then no longer be asked.
        const Item id = idOf(item);
        if (listener) listener->onTreeExpanding(id);
        // The owner may have dropped the item or the control meanwhile.
        if (!find(id)) return;
        // The listener was asked and added nothing, so the mark goes and the item closes again.
        // quiet keeps this collapse from being reported as the user's.
        if (item->childCount() == 0) {
            item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
            quiet = true;
            item->setExpanded(false);
            quiet = false;
        }
    }
    void onCollapsed(QTreeWidgetItem* item) {
        if (quiet) return;
        if (listener) listener->onTreeCollapsed(idOf(item));
    }

    struct Entry {
        QTreeWidgetItem* widgetItem;
        std::string data;
        Icon icon;
    };

    TreeListener* listener;
    // Declared before window, which is built with its address; it is therefore constructed first
    // and destroyed last.
    HostHandler handler;
    std::unique_ptr<Window> window;
    QTreeWidget* tree = nullptr;
    std::unordered_map<Item, Entry> items;
    // Raised before each use and not reset by clear(), so a removed item's number is not handed to
    // a later one: after three items and a clear(), the next item gets the fourth number.
    Item lastId = kNoItem;
    bool quiet = false;  // expansion changes of our own, not the user's
};

// Qt's focus sits on the tree, while the layer tracks focus by Window; this carries gains and
// losses over. The hasFocus() checks skip the call when both sides already agree, and returning
// false lets the tree handle the event as well.
bool TreeControl::Impl::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn:
            if (!window->hasFocus()) window->setFocus();
            return false;
        case QEvent::FocusOut:
            if (window->hasFocus()) Window::clearFocus();
            return false;
        default:
            return false;
    }
}

TreeControl::TreeControl(Window* parent, TreeListener* listener)
    : d_(std::make_unique<Impl>(parent, listener)) {
    QWidget* host = d_->window->impl()->widget;
    d_->tree = new QTreeWidget(host);
    QTreeWidget* tree = d_->tree;
    tree->setColumnCount(1);
    tree->header()->hide();
    tree->setRootIsDecorated(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setDragEnabled(false);
    tree->setAcceptDrops(false);
    tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    tree->setUniformRowHeights(true);
    tree->setAnimated(false);
    tree->setExpandsOnDoubleClick(true);
    tree->setSortingEnabled(false);
    tree->setFocusPolicy(Qt::StrongFocus);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->installEventFilter(d_.get());
    // Focus given to the host widget passes on to the tree, so setting it on the window brings the
    // keyboard to the items.
    host->setFocusProxy(tree);
    // These two also fire for expand() and collapse() called by the program; only changes made
    // under quiet are held back.
    QObject::connect(tree, &QTreeWidget::itemExpanded,
                     [this](QTreeWidgetItem* item) { d_->onExpanded(item); });
    QObject::connect(tree, &QTreeWidget::itemCollapsed,
                     [this](QTreeWidgetItem* item) { d_->onCollapsed(item); });
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, [this] {
        if (d_->listener) d_->listener->onTreeSelectionChanged();
    });
    QObject::connect(tree, &QTreeWidget::itemClicked, [this](QTreeWidgetItem*, int) {
        // The view reports left-button clicks only.
        if (d_->listener) d_->listener->onTreeClicked();
    });
    d_->window->show(true);
}

TreeControl::~TreeControl() {
    // The tree is a child of the host widget and is still there when this body ends, so its events
    // must be cut off before Impl is taken apart.
    d_->tree->removeEventFilter(d_.get());
    d_->listener = nullptr;
    // Items go with the widget; no signal may reach a half-destroyed control.
    QObject::disconnect(d_->tree, nullptr, nullptr, nullptr);
}

Window* TreeControl::window() const {
    return d_->window.get();
}

void TreeControl::setRect(const Rect& rect) {
    d_->window->setRect(rect);
    // The tree fills the host, so its origin is 0, 0 whatever the rectangle's position. A negative
    // size becomes 0.
    d_->tree->setGeometry(0, 0, std::max(rect.width(), 0), std::max(rect.height(), 0));
}

std::vector<TreeControl::Item> TreeControl::addItems(Item parent,
                                                     const std::vector<NewItem>& items) {
    std::vector<Item> ids;
    QTreeWidgetItem* parentItem = nullptr;
    // kNoItem adds at the top level; an unknown parent adds nothing and returns an empty list.
    if (parent != kNoItem) {
        parentItem = d_->find(parent);
        if (!parentItem) return ids;
    }
    // Items are built detached and inserted in one call, so the view handles one insertion rather
    // than one per item.
    QList<QTreeWidgetItem*> made;
    made.reserve(static_cast<qsizetype>(items.size()));
    ids.reserve(items.size());
    // One icon object per kind, shared by every item.
    QIcon icons[kIconFolderLink + 1];
    // Relies on the icon kinds running without gaps from 0 to kIconFolderLink, as they index the
    // array.
    for (int i = 0; i <= kIconFolderLink; ++i) icons[i] = d_->icon(static_cast<Icon>(i));
    for (const NewItem& n : items) {
        auto* item = new QTreeWidgetItem();
        const Item id = ++d_->lastId;
        item->setText(0, toQString(n.text));
        // A kind outside the range falls back to the folder, which also keeps the index below
        // inside the array.
        const Icon kind =
            n.icon >= kIconComputer && n.icon <= kIconFolderLink ? n.icon : kIconFolder;
        item->setIcon(0, icons[kind]);
        item->setData(0, kIdRole, QVariant::fromValue<uint>(id));
        // With expandMark the item shows its mark while still childless, which lets the user open
        // it and so reach onTreeExpanding().
        item->setChildIndicatorPolicy(n.expandMark
                                          ? QTreeWidgetItem::ShowIndicator
                                          : QTreeWidgetItem::DontShowIndicatorWhenChildless);
        // The map keeps the corrected kind, so icon() reports what is drawn.
        d_->items.emplace(id, Impl::Entry{item, n.data, kind});
        made.append(item);
        ids.push_back(id);
    }
    if (parentItem)
        parentItem->addChildren(made);
    else
        d_->tree->addTopLevelItems(made);
    return ids;
}

TreeControl::Item TreeControl::addItem(Item parent, const NewItem& item) {
    std::vector<Item> ids = addItems(parent, {item});
    return ids.empty() ? kNoItem : ids.front();
}

void TreeControl::removeChildren(Item item, bool expandMark) {
    // kNoItem is not found here, so top-level items are not removed this way; clear() does that.
    QTreeWidgetItem* parent = d_->find(item);
    if (!parent) return;
    // A selection inside the branch moves up to the branch itself first, so
    // the selection never silently lands on a neighbour.
    if (d_->isBelow(d_->tree->currentItem(), parent)) select(item);
    // The listener hears of no collapse, since the program closes the branch, not the user.
    d_->quiet = true;
    parent->setExpanded(false);
    d_->quiet = false;
    d_->forgetBelow(parent);
    // Detached first and deleted after, once their numbers are gone from the map.
    const QList<QTreeWidgetItem*> children = parent->takeChildren();
    qDeleteAll(children);
    // Keeping the mark lets the branch be filled anew the next time it is opened.
    parent->setChildIndicatorPolicy(expandMark ? QTreeWidgetItem::ShowIndicator
                                               : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TreeControl::clear() {
    // The numbers end first: a listener woken by the selection's loss must
    // not reach items that are being deleted.
    d_->items.clear();
    // quiet holds back expansion reports only; the selection signal does not look at it.
    d_->quiet = true;
    d_->tree->clear();
    d_->quiet = false;
}

bool TreeControl::exists(Item item) const {
    return d_->find(item) != nullptr;
}

std::vector<TreeControl::Item> TreeControl::children(Item item) const {
    std::vector<Item> ids;
    // kNoItem lists the top level. An unknown number gives an empty list, just as an item without
    // children does.
    if (item == kNoItem) {
        for (int i = 0; i < d_->tree->topLevelItemCount(); ++i)
            ids.push_back(Impl::idOf(d_->tree->topLevelItem(i)));
        return ids;
    }
    QTreeWidgetItem* parent = d_->find(item);
    if (!parent) return ids;
    ids.reserve(static_cast<size_t>(parent->childCount()));
    for (int i = 0; i < parent->childCount(); ++i) ids.push_back(Impl::idOf(parent->child(i)));
    return ids;
}

TreeControl::Item TreeControl::parent(Item item) const {
    QTreeWidgetItem* found = d_->find(item);
    // A top-level item has no parent item, so it answers kNoItem, the same as an unknown number.
    return found ? Impl::idOf(found->parent()) : kNoItem;
}

std::string TreeControl::text(Item item) const {
    QTreeWidgetItem* found = d_->find(item);
    return found ? found->text(0).toStdString() : std::string();
}

std::string TreeControl::data(Item item) const {
    auto it = d_->items.find(item);
    // The caller's data lives only in the map; the widget item knows nothing of it.
    return it == d_->items.end() ? std::string() : it->second.data;
}

bool TreeControl::hasExpandMark(Item item) const {
    QTreeWidgetItem* found = d_->find(item);
    // Children alone are enough for a mark, whatever expandMark said when the item was added.
    return found && (found->childCount() > 0 ||
                     found->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator);
}

TreeControl::Icon TreeControl::icon(Item item) const {
    auto it = d_->items.find(item);
    return it == d_->items.end() ? kIconFolder : it->second.icon;
}

void TreeControl::expand(Item item) {
    // The listener is asked for children as if the user had opened the item; if it adds none to a
    // childless item, the item is closed again, so check isExpanded() afterwards.
    if (QTreeWidgetItem* found = d_->find(item)) found->setExpanded(true);
}

void TreeControl::collapse(Item item) {
    if (QTreeWidgetItem* found = d_->find(item)) found->setExpanded(false);
}

bool TreeControl::isExpanded(Item item) const {
    QTreeWidgetItem* found = d_->find(item);
    return found && found->isExpanded();
}

void TreeControl::select(Item item) {
    if (item == kNoItem) {
        d_->tree->clearSelection();
        // Qt keeps the current item apart from the selection, and removeChildren() looks at the
        // current one, so both are cleared.
        d_->tree->setCurrentItem(nullptr);
        return;
    }
    // An unknown number leaves the selection as it was.
    if (QTreeWidgetItem* found = d_->find(item)) d_->tree->setCurrentItem(found);
}

TreeControl::Item TreeControl::selected() const {
    const QList<QTreeWidgetItem*> items = d_->tree->selectedItems();
    // Single selection mode allows one entry at most, so the front is the whole answer.
    return items.isEmpty() ? kNoItem : Impl::idOf(items.front());
}

void TreeControl::scrollToTop(Item item) {
    if (QTreeWidgetItem* found = d_->find(item))
        d_->tree->scrollToItem(found, QAbstractItemView::PositionAtTop);
}

TreeControl::Item TreeControl::firstVisible() const {
    // A point just inside the viewport's corner; with no item there, idOf() turns the null into
    // kNoItem.
    return Impl::idOf(d_->tree->itemAt(QPoint(1, 1)));
}

Rect TreeControl::itemRect(Item item) const {
    QTreeWidgetItem* found = d_->find(item);
    if (!found) return {};
    QRect r = d_->tree->visualItemRect(found);
    // An item inside a closed branch has no place on screen and gives an empty rectangle.
    if (r.isEmpty()) return {};
    // Goes from the viewport to the tree and then to the host window: an item at 20, 40 in a
    // viewport at 1, 1 of a tree at 0, 0 gives 21, 41.
    r.moveTopLeft(d_->tree->viewport()->mapTo(d_->tree, r.topLeft()));
    r.translate(d_->tree->pos());
    return fromQRect(r);
}

void TreeControl::setFocus() {
    d_->window->setFocus();
}

bool TreeControl::hasFocus() const {
    return d_->window->hasFocus();
}

void TreeControl::click(Item item) {
    QTreeWidgetItem* found = d_->find(item);
    if (!found) return;
    // The view takes mouse events on its viewport, and visualItemRect() uses the viewport's
    // coordinates, so the point needs no mapping.
    QWidget* viewport = d_->tree->viewport();
    const QRect r = d_->tree->visualItemRect(found);
    if (r.isEmpty()) return;
    // The middle of the text, clear of the expand button.
    const QPointF at(r.left() + std::min(r.width() / 2, 40), r.center().y());
    // Half the width, but at most 40 pixels from the left: a width of 60 gives 30, a width of 300
    // gives 40.
    clickWidget(viewport, at);
}

}  // namespace lh
