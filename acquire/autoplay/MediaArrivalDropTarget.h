#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "acquire/autoplay/Component.h"

namespace lh {

// The media-arrival handler: when the desktop drops a medium's items on it,
// it starts the import launcher from the installation folder and tells it,
// by a relay on the message bus, which medium arrived. It keeps nothing
// between drops and opens none of the items.
class MediaArrivalDropTarget final : public com::DropTarget {
public:
    static const com::Guid kClassId;      // the drop target's class
    static const com::Guid kInterfaceId;  // the drop target under its own name
    static const com::Guid kTypeLibraryId;

    MediaArrivalDropTarget();

    com::Result queryInterface(const com::Guid& iid, void** out) override;
    uint32_t addRef() override;
    uint32_t release() override;

    com::Result dragEnter(com::DataObject* data, uint32_t keyState, com::DropPoint point,
                          uint32_t* effect) override;
    com::Result dragOver(uint32_t keyState, com::DropPoint point, uint32_t* effect) override;
    com::Result dragLeave() override;
    com::Result drop(com::DataObject* data, uint32_t keyState, com::DropPoint point,
                     uint32_t* effect) override;

    // The folder the launcher is installed in, from the installation's
    // uninstall record; empty when there is none.
    static std::string installFolder();
    // Tells every program on the bus that the medium at `root` arrived.
    static void broadcastNewDevice(const std::string& root);

private:
    ~MediaArrivalDropTarget();

    std::atomic<uint32_t> count_{0};
};

// Locks that keep the library loaded: live objects, a held class factory,
// lockServer calls.
void lockModule();
void unlockModule();
int32_t moduleLocks();

// The library's own file and folder (with a trailing slash).
std::string moduleFile();
std::string moduleFolder();
// A string of the library's own table; empty when it has none.
std::string moduleString(uint32_t id);
// A resource of the library's own table as bytes; empty when it has none.
std::string moduleResource(const char* type, uint32_t id);

}  // namespace lh
