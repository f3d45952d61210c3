#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "WizardProgramKit.h"
#include "platform/TempFolder.h"
#include "platform/qt/ModalHook.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/StandInService.h"
#include "wizard/OrderService.h"

namespace lh::test {

// A wizard tray sending its orders to the stand-in ordering service (with its
// FTP root) on loopback, the service and the wizard both on the built-in
// configuration; the main frame's reports, the boxes and the modal dialogs
// are watched. A test sets the tray's checkout itself.
class ServiceOrderTest : public ::testing::Test {
public:
    void SetUp() override {
        OrderService::setEndpoint(service.url("/ovra02/vraservice.asmx"));
        rig.services.internet.webSiteUrl = service.url("/");
        // The wizard prices with the configuration the service last delivered.
        rig.config.setPath(rig.services.configPath);
        ASSERT_TRUE(rig.config.save(ResourceLibrary::instance().appConfig()));
    }
    void TearDown() override { OrderService::setEndpoint(""); }

    // The body of the next CreateOrder request the service recorded.
    std::string createOrderBody() {
        for (;;) {
            StandInService::Request request = service.nextRequest();
            if (request.head.find("CreateOrder") != std::string::npos) return request.body;
        }
    }
    // The service's list of the requests it answered.
    std::string requests() {
        const std::string line = service.command("requests");
        return line.size() > 3 ? line.substr(3) : std::string();
    }
    bool uploaded(const std::string& name) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(ftpRoot.path()))
            if (entry.path().filename() == name) return true;
        return false;
    }

    TempFolder ftpRoot;
    TempFolder photos;
    StandInService service{StandInService::builtInOrdering(ftpRoot.path())};
    TrayRig rig;
    MainFrameWitness mainFrame{rig.bus};
    BoxWitness boxes;
    ModalRecorder modals;
    SettingsAccess settings;
};

}  // namespace lh::test
