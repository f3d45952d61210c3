#include "library/PhotoLibrary.h"

#include "library/LibraryUi.h"
#include "library/SpecialFolder.h"
#include "library/TaskList.h"
#include "library/ThumbnailCache.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Trash.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

namespace {

constexpr uint32_t kThumbnailFileString = 152;
constexpr const char* kWatchSetting = "WatchIgnoreFolders";
// The unreadable files the user was told of.
constexpr const char* kUnreadableFileName = "unreadable.txt";

SettingsAccess& standardSettings() {
    static SettingsAccess settings;
    return settings;
}

}  // namespace

std::string PhotoLibrary::defaultDataFolder() {
    return specialFolderPath(kApplicationData) + "/" +
           ResourceLibrary::instance().string(kDataFolderString);
}

PhotoLibrary::PhotoLibrary(const std::string& dataFolder, TaskList& tasks, LibraryUi& ui,
                           FolderWatcher& watcher, const LibraryServices& services)
    : dataFolder_(dataFolder),
      tasks_(tasks),
      ui_(ui),
      watcher_(watcher),
      settings_(services.settings ? *services.settings : standardSettings()),
      trash_(services.trash ? *services.trash : Trash::standard()),
      clock_(services.clock ? *services.clock : Clock::system()),
      fileSystem_(services.fileSystem ? *services.fileSystem : FileSystem::standard()),
      unreadable_(dataFolder_ + "/" + kUnreadableFileName, fileSystem_),
      table_(
          dataFolder_, tasks_, settings_, fileSystem_,
          [this](int32_t kind, int32_t id) { notify(kind, id); }, &ui_),
      items_(table_, ui_, watcher_, trash_, clock_, fileSystem_),
      scanner_(table_, items_, ui_, watcher_, settings_, services.config, unreadable_, busy_,
               services.scanThreads),
      reports_(watcher_, ui_, scanner_, items_),
      import_(scanner_, ui_, settings_, fileSystem_, busy_),
      trays_(table_, items_, scanner_, tasks_, ui_, settings_, fileSystem_, dataFolder_) {
    tasks_.setLibrary(this);
}

PhotoLibrary::~PhotoLibrary() {
    watcher_.stop();
    tasks_.setLibrary(nullptr);
    scanner_.closeThumbnailCache();
    table_.close();
    trays_.clear();
}

void PhotoLibrary::open() {
    scanner_.openThumbnailCache(dataFolder_ + "/" +
                                ResourceLibrary::instance().string(kThumbnailFileString));
    buildCollectionTable();
    if (settings_.readBool(kWatchSetting))
        watcher_.start();
    else
        watcher_.stop();
}

void PhotoLibrary::buildCollectionTable() {
    table_.build();
    trays_.validateTasks();
}

}  // namespace lh
