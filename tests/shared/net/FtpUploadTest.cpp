#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shared/net/HttpConnect.h"
#include "shared/net/InternetSession.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

const char* const kUser = "orders";
const char* const kPassword = "s3cret";

// pyftpdlib serving a temporary folder on a loopback port; it reports every
// command it receives.
class StandInFtp {
public:
    explicit StandInFtp(const std::string& root, std::vector<std::string> options = {})
        : process_(arguments(root, std::move(options))) {
        const std::string line = process_.readLine();
        if (line.rfind("port ", 0) == 0) port_ = std::atoi(line.c_str() + 5);
    }
    int port() const { return port_; }
    std::string url(const std::string& path = "") const {
        return "ftp://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The commands received up to and including the first that starts with
    // `last`, each as "VERB argument".
    std::vector<std::string> commandsThrough(const std::string& last) {
        std::vector<std::string> commands;
        for (;;) {
            std::string line = process_.readLineStartingWith("command ");
            if (line.empty()) return commands;
            commands.push_back(line.substr(8));
            if (commands.back().rfind(last, 0) == 0) return commands;
        }
    }

private:
    static std::vector<std::string> arguments(const std::string& root,
                                              std::vector<std::string> options) {
        std::vector<std::string> argv{ChildProcess::python(),
                                      std::string(LH_SOURCE_DIR) + "/tools/stand_in_ftp.py", root,
                                      kUser, kPassword};
        argv.insert(argv.end(), options.begin(), options.end());
        return argv;
    }
    ChildProcess process_;
    int port_ = 0;
};

std::vector<uint8_t> photoBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    return bytes;
}

bool contains(const std::vector<std::string>& commands, const std::string& prefix) {
    for (const std::string& command : commands)
        if (command.rfind(prefix, 0) == 0) return true;
    return false;
}

// Records progress, and aborts itself once `abortAt` bytes are done.
class RecordingSession : public InternetSession {
public:
    using InternetSession::InternetSession;
    void onProgress(uint32_t done, uint32_t total) override {
        progress.push_back({done, total});
        if (abortAt && done >= abortAt) abort();
    }
    void onStatus(int status, const std::string& info) override {
        if (status == StatusResponseReceived) replies.push_back(info);
    }
    std::vector<std::pair<uint32_t, uint32_t>> progress;
    std::vector<std::string> replies;
    uint32_t abortAt = 0;
};

class FtpUploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"ftp_proxy", "FTP_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
        std::filesystem::create_directories(root.file("orders/4711"));
    }
    TempDir root;
    HttpConnect connection;
};

TEST_F(FtpUploadTest, UploadArrivesByteForByteInPassiveAndActiveMode) {
    struct Case {
        uint32_t flags;
        const char* dataCommand;  // how the data connection was asked for
    };
    const Case cases[] = {
        {InternetSession::FlagPassive | InternetSession::FlagExistingConnect, "EPSV"},
        {InternetSession::FlagExistingConnect, "EPRT"},
    };
    for (const Case& c : cases) {
        StandInFtp server(root.path());
        ASSERT_GT(server.port(), 0);
        RecordingSession session(c.flags);
        connection.openSession(session, server.url(), kUser, kPassword);
        ASSERT_TRUE(session.isConnected()) << session.errorText();
        EXPECT_EQ(session.owner(), &connection);

        const std::vector<uint8_t> photo = photoBytes(70000);
        ASSERT_TRUE(connection.upload(session, server.url("/orders/4711/17.jpg"), photo.data(),
                                      static_cast<uint32_t>(photo.size())));
        const std::vector<std::string> commands = server.commandsThrough("STOR");
        EXPECT_TRUE(contains(commands, "AUTH")) << "TLS is asked for first";
        EXPECT_TRUE(contains(commands, "CWD /orders/4711"));
        EXPECT_TRUE(contains(commands, c.dataCommand)) << c.dataCommand;
        EXPECT_EQ(commands.back(), "STOR 17.jpg");
        EXPECT_EQ(readFile(root.file("orders/4711/17.jpg")),
                  std::string(photo.begin(), photo.end()));

        EXPECT_TRUE(connection.closeFtpSession(session));
        EXPECT_FALSE(session.isOpen());
        EXPECT_EQ(server.commandsThrough("QUIT").back(), "QUIT");
        std::filesystem::remove(root.file("orders/4711/17.jpg"));
    }
}

TEST_F(FtpUploadTest, AFolderRefusedFromTheTopIsTriedFromTheLoginFolder) {
    std::filesystem::create_directories(root.file("home/orders/4711"));
    std::filesystem::remove_all(root.file("orders"));
    StandInFtp server(root.path(), {"--start-dir", "home"});
    RecordingSession session(InternetSession::FlagPassive);
    connection.openSession(session, server.url(), kUser, kPassword);
    const std::string text = "twenty-five bytes of text";
    ASSERT_TRUE(connection.upload(session, server.url("/orders/4711/17.jpg"),
                                  reinterpret_cast<const uint8_t*>(text.data()),
                                  static_cast<uint32_t>(text.size())));
    const std::vector<std::string> commands = server.commandsThrough("STOR");
    std::vector<std::string> folderChanges;
    for (const std::string& command : commands)
        if (command.rfind("CWD ", 0) == 0) folderChanges.push_back(command);
    ASSERT_GE(folderChanges.size(), 2u);
    EXPECT_EQ(folderChanges.front(), "CWD /orders/4711");
    EXPECT_EQ(folderChanges.back(), "CWD orders/4711");
    EXPECT_EQ(readFile(root.file("home/orders/4711/17.jpg")), text);
}

TEST_F(FtpUploadTest, ProgressAfterEveryTenBytes) {
    struct Case {
        uint32_t count;
        std::vector<std::pair<uint32_t, uint32_t>> progress;
    };
    const Case cases[] = {
        {25, {{10, 25}, {20, 25}, {25, 25}}},
        {10, {{10, 10}}},
        {0, {}},
    };
    StandInFtp server(root.path());
    RecordingSession session(InternetSession::FlagPassive);
    connection.openSession(session, server.url(), kUser, kPassword);
    for (const Case& c : cases) {
        session.progress.clear();
        const std::vector<uint8_t> bytes = photoBytes(c.count);
        const std::string name = "/orders/4711/" + std::to_string(c.count) + ".jpg";
        EXPECT_TRUE(connection.upload(session, server.url(name), bytes.data(), c.count));
        EXPECT_EQ(session.progress, c.progress) << c.count << " bytes";
        EXPECT_EQ(readFile(root.file("orders" + name.substr(7))),
                  std::string(bytes.begin(), bytes.end()));
    }
}

TEST_F(FtpUploadTest, AnAbortDuringTheUploadStopsItAndClosesTheSession) {
    StandInFtp server(root.path());
    RecordingSession session(InternetSession::FlagPassive);
    session.abortAt = 20;
    connection.openSession(session, server.url(), kUser, kPassword);
    const std::vector<uint8_t> photo = photoBytes(100000);
    EXPECT_FALSE(connection.upload(session, server.url("/orders/4711/1.jpg"), photo.data(),
                                   static_cast<uint32_t>(photo.size())));
    ASSERT_FALSE(session.progress.empty());
    EXPECT_EQ(session.progress.back().first, 20u);  // nothing handed over after the abort
    EXPECT_TRUE(session.isAborted());
    EXPECT_FALSE(session.isOpen());
    EXPECT_FALSE(connection.upload(session, server.url("/orders/4711/2.jpg"), photo.data(), 5));
}

TEST_F(FtpUploadTest, ARefusedLoginIsKeptAndTheUploadFails) {
    StandInFtp server(root.path());
    RecordingSession session(InternetSession::FlagPassive);
    connection.openSession(session, server.url(), kUser, "wrong");
    EXPECT_FALSE(session.isConnected());
    EXPECT_NE(session.errorCode(), 0);
    EXPECT_EQ(session.errorText().substr(0, 3), "530") << session.errorText();
    const uint8_t byte = 1;
    EXPECT_FALSE(connection.upload(session, server.url("/orders/4711/1.jpg"), &byte, 1));
    EXPECT_FALSE(std::filesystem::exists(root.file("orders/4711/1.jpg")));
}

TEST_F(FtpUploadTest, OnlyFtpAddressesOfAnOpenSessionTakeUploads) {
    StandInFtp server(root.path());
    const uint8_t byte = 1;
    RecordingSession unopened;
    EXPECT_FALSE(connection.upload(unopened, server.url("/orders/4711/1.jpg"), &byte, 1));

    RecordingSession web;
    connection.openSession(web, "http://127.0.0.1:1/", kUser, kPassword);
    EXPECT_FALSE(connection.upload(web, "http://127.0.0.1:1/orders/1.jpg", &byte, 1));

    RecordingSession session(InternetSession::FlagPassive);
    connection.openSession(session, server.url(), kUser, kPassword);
    EXPECT_FALSE(connection.upload(session, "https://127.0.0.1/orders/1.jpg", &byte, 1));
    EXPECT_FALSE(connection.upload(session, server.url("/orders/4711/"), &byte, 1));
    EXPECT_TRUE(connection.upload(session, server.url("/orders/4711/1.jpg"), &byte, 1));
}

TEST_F(FtpUploadTest, AnFtpAddressIsReadByDownload) {
    {
        std::ofstream out(root.file("orders/notes.txt"), std::ios::binary);
        out << "read by FTP";
    }
    StandInFtp server(root.path(), {"--anonymous"});
    std::string response = "<";
    EXPECT_TRUE(connection.download(server.url("/orders/notes.txt"), response, "", ""));
    EXPECT_EQ(response, "<read by FTP");
    EXPECT_FALSE(connection.download(server.url("/orders/missing.txt"), response, "", ""));
    EXPECT_FALSE(connection.download(server.url("/"), response, "", ""));
    EXPECT_EQ(response, "<read by FTP");
}

}  // namespace
}  // namespace lh
