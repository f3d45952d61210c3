/*
 * Walks an order folder for xml files, loads each candidate into a fresh order and queues those
 * that load and still wait to run.
 */
#include "wizard/OrderFolderScan.h"

#include "library/FolderScanner.h"
#include "wizard/OrderQueue.h"
#include "wizard/QueuedOrder.h"

namespace lh {

bool OrderFileVisitor::onFileFound(const FoundFile& file) {
    return visit(file.path);
}

bool OrderFileVisitor::visit(const std::string& path) {
    if (scan_.baseName.empty() || path.find(scan_.baseName) == std::string::npos) return true;
    if (queue_.contains(path) || !scan_.makeOrder) return true;
    // The filters come first, so a skipped file shows nothing; from here on loadEnded follows
    // loadStarted even when the load fails.
    if (scan_.ui) scan_.ui->loadStarted(path);
    RefPtr<QueuedOrder> order = scan_.makeOrder();
    if (order && order->load(path) &&
        (order->status() == QueuedOrder::kNew || order->status() == QueuedOrder::kScheduled))
        queue_.add(order);
    if (scan_.ui) scan_.ui->loadEnded();
    return true;
}

void scanOrderFolder(OrderQueue& queue, const OrderScan& scan) {
    OrderFileVisitor visitor(queue, scan);
    FolderScanner scanner(&visitor, scan.folder, FolderScanner::kPathsOnly);
    scanner.addExtension("xml");
    scanner.run();
}

}  // namespace lh
