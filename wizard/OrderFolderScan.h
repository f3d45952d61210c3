#pragma once

#include <functional>
#include <string>

#include "core/Counted.h"
#include "library/FolderCollector.h"

namespace lh {

class OrderQueue;
class QueuedOrder;

// What a scan shows while it loads an order file: the program's wait dialog.
class OrderScanUi {
public:
    virtual ~OrderScanUi() = default;
    virtual void loadStarted(const std::string& path) = 0;
    virtual void loadEnded() = 0;
};

// One scan of the order folder into the queue.
struct OrderScan {
    std::string folder;    // the order folder, subfolders included
    std::string baseName;  // a path must contain it (case-sensitive) to be an order file
    std::function<RefPtr<QueuedOrder>()> makeOrder;
    OrderScanUi* ui = nullptr;  // null: a quiet scan, nothing shown
};

// Hands every order file of a scan to the queue: files whose path holds the
// base name, not queued yet, that load with status NEW or SCHEDULED. The scan
// never deletes or changes a file: the main program reads the others back.
class OrderFileVisitor : public FolderCollector {
public:
    OrderFileVisitor(OrderQueue& queue, const OrderScan& scan) : queue_(queue), scan_(scan) {}
    bool onFileFound(const FoundFile& file) override;
    // Visits one file; always true (the walk goes on).
    bool visit(const std::string& path);

private:
    OrderQueue& queue_;
    const OrderScan& scan_;
};

// Lists the ".xml" files of the order folder and its subfolders (hidden
// entries skipped) and visits each.
void scanOrderFolder(OrderQueue& queue, const OrderScan& scan);

}  // namespace lh
