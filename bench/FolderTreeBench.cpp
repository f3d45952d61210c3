// Times the folder tree opening a folder of 10,000 subfolders (listing,
// sorting and inserting them) and reports the time per subfolder against the
// budget of 50 microseconds. No outside tool does this job, so the budget is
// the yardstick.
//
//   FolderTreeBench [subfolders]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/qt/UiApplication.h"
#include "ui/AppGlobals.h"
#include "ui/ShellFolderTree.h"

// Builds a temporary home whose only entry is `big`, opens and closes that folder's tree item five
// times and keeps the fastest round. A failed setup or a short listing exits with 1, while going
// over the budget only changes the printed word.
int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using Clock = std::chrono::steady_clock;
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    // Qt reads this when the application object is created, so it has to be set before then; a
    // platform the caller chose is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char pattern[] = "/tmp/lh-tree-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string root = pattern;
    const std::string big = root + "/big";
    fs::create_directory(big);
    for (int i = 0; i < count; ++i) fs::create_directory(big + "/Folder " + std::to_string(i));

    lh::ensureApplication();
    lh::startAppGlobals();
    double best = 1e9;
    {
        // Taking the home item's first child as `big` below relies on home being this temporary
        // root.
        setenv("HOME", root.c_str(), 1);
        lh::RefPtr<lh::ShellFolderTree> tree(new lh::ShellFolderTree(nullptr));
        tree->setSize(300, 400);
        lh::TreeControl& control = tree->control();
        control.expand(tree->homeItem());
        lh::TreeControl::Item bigItem = control.children(tree->homeItem()).front();
        for (int round = 0; round < 5; ++round) {
            const auto start = Clock::now();
            control.expand(bigItem);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            // Checked after the clock stops, so counting the children adds nothing to the time.
            if (control.children(bigItem).size() != size_t(count)) {
                std::fprintf(stderr, "listed %zu of %d folders\n", control.children(bigItem).size(),
                             count);
                return 1;
            }
            best = std::min(best, seconds);
            // Closed outside the timed stretch, so the next round has an item to expand again.
            control.collapse(bigItem);
        }
    }
    lh::stopAppGlobals();
    fs::remove_all(root);
    // Seconds to microseconds per subfolder: 0.2 s over 10,000 gives 20.
    const double perFolder = best / count * 1e6;
    std::printf(
        "folder tree: %d subfolders opened in %.1f ms, %.2f us per subfolder "
        "(budget 50 us: %s)\n",
        count, best * 1e3, perFolder, perFolder <= 50.0 ? "within" : "OVER");
    return 0;
}
