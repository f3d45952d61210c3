/*
 * Opens a mount table and runs a callback from the Qt event loop when the kernel flags a change in
 * it. The constructor opens the file, drains it and only then arms the notifier. If the file
 * cannot be opened, the object stays idle and isWatching() answers false.
 */
#include "platform/qt/MountWatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "platform/FileSystem.h"
#include "platform/qt/UiApplication.h"

namespace lh {

// The kernel marks the table's descriptor exceptional (POLLPRI) after every
// change; reading it from the start again clears the mark.
struct MountWatch::Impl {
    std::function<void()> onChange;
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;

    void drain() {
        ::lseek(fd, 0, SEEK_SET);
        char buffer[4096];
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
    }
};

MountWatch::MountWatch(std::function<void()> onChange, const std::string& table)
    : d_(std::make_unique<Impl>()) {
    d_->onChange = std::move(onChange);
    ensureApplication();
    if (FileSystem::standard().openFile(table, O_RDONLY | O_CLOEXEC, 0, &d_->fd) != 0) {
        d_->fd = -1;
        return;
    }
    d_->drain();
    d_->notifier = std::make_unique<QSocketNotifier>(d_->fd, QSocketNotifier::Exception);
    Impl* impl = d_.get();
    QObject::connect(impl->notifier.get(), &QSocketNotifier::activated, [impl] {
        // Drained before the callback runs, so a change that happens during the callback sets the
        // mark again.
        impl->drain();
        if (impl->onChange) impl->onChange();
    });
}

MountWatch::~MountWatch() {
    // The notifier must go first, or it would still be watching a closed descriptor.
    d_->notifier.reset();
    if (d_->fd >= 0) ::close(d_->fd);
}

bool MountWatch::isWatching() const {
    return d_->notifier != nullptr;
}

}  // namespace lh
