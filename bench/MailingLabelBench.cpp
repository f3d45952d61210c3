// Prints the photo-CD mailing label (the order form artwork stretched to
// 6.38 x 8.25 inches with the customer's address over it) into a PDF at
// 600 dpi, the way the wizard's mailing-label dialog does, five times, each a
// document of its own. In the same run ImageMagick's convert stretches the
// same artwork to the same size and writes the same lines of text over it
// (Debian's ImageMagick policy forbids writing PDF, so it writes a JPEG, the
// form its PDF writer would embed). Prints the time per page of each and our
// ratio (the aim: under 2 s per page).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ordering/CustomerInfo.h"
#include "platform/qt/Printer.h"
#include "platform/qt/UiApplication.h"
#include "resources/ResourceLibrary.h"
#include "wizard/program/MailingLabelJob.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;
constexpr int kPages = 5;
// The serif face fontconfig gives ours; convert wants a file.
constexpr const char* kFont = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";

double seconds(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    lh::ensureApplication();
    if (!lh::ResourceLibrary::instance().load(std::string(LH_BINARY_DIR) +
                                              "/bin/libLumenhavenRes.so")) {
        std::fprintf(stderr, "MailingLabelBench: no resource library\n");
        return 1;
    }
    char pattern[] = "/tmp/lh-label-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const std::string work = pattern;

    lh::CustomerInfo billing;
    billing.setFirstName("Ann");
    billing.setLastName("Lee");
    billing.setAddress1("1 Main St");
    billing.setAddress2("Apt 5");
    billing.setCity("Springfield");
    billing.setState("IL");
    billing.setZip("62701");
    billing.setCountry("USA");
    billing.setPhone("555-0100");
    billing.setEmail("ann@example.com");
    lh::MailingLabelJob job(billing);

    std::vector<double> ours;
    for (int i = 0; i < kPages; ++i) {
        const auto start = SteadyClock::now();
        auto printer = lh::Printer::openPdf(work + "/label" + std::to_string(i) + ".pdf", 600);
        if (!printer || !job.print(*printer)) {
            std::fprintf(stderr, "MailingLabelBench: printing failed\n");
            return 1;
        }
        printer.reset();
        ours.push_back(seconds(start));
    }

    const std::string art = std::string(LH_SOURCE_DIR) + "/resources/art/order-form.png";
    std::vector<double> theirs;
    for (int i = 0; i < kPages; ++i) {
        std::vector<std::string> args = {"convert",    art,        "-filter", "Triangle", "-resize",
                                         "3828x4950!", "-density", "600",     "-font",    kFont,
                                         "-pointsize", "12",       "-fill",   "black"};
        const char* lines[] = {"------------------------------------------------------------",
                               "Sent by:",
                               "Ann Lee",
                               "1 Main St",
                               "Apt 5",
                               "Springfield, IL",
                               "62701",
                               "USA",
                               "Phone:",
                               "555-0100",
                               "E-mail:",
                               "ann@example.com"};
        int y = 480;
        for (const char* line : lines) {
            args.insert(args.end(), {"-annotate", "+1240+" + std::to_string(y), line});
            y += 130;
        }
        args.push_back(work + "/label" + std::to_string(i) + ".jpg");
        const auto start = SteadyClock::now();
        if (run(args) != 0) {
            std::fprintf(stderr,
                         "convert failed (scripts/setup-deps --bench installs ImageMagick)\n");
            return 1;
        }
        theirs.push_back(seconds(start));
    }

    const double our = median(ours);
    const double their = median(theirs);
    std::printf("The mailing label at 600 dpi, median of %d pages\n", kPages);
    std::printf("  LumenhavenWiz's job to PDF:  %7.3f s per page (aim: under 2 s)\n", our);
    std::printf("  ImageMagick convert (JPEG):  %7.3f s per page\n", their);
    std::printf("  ratio ours / convert:        %7.2f\n", our / their);
    fs::remove_all(work);
    return 0;
}
