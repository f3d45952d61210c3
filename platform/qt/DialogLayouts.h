#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace lh {

// Where dialogs built by number find their layouts (Qt Designer .ui text whose
// controls are named by number). Programs install their resource library's
// dialogs at start (startAppGlobals does); tests install a table. With none
// installed every number finds nothing.
class DialogLayouts {
public:
    virtual ~DialogLayouts() = default;
    // The layout of dialog `number`; empty when there is none.
    virtual std::string layout(int32_t number) const = 0;

    // Installs `layouts` (null: none) and answers the one installed before.
    static const DialogLayouts* install(const DialogLayouts* layouts);
    static const DialogLayouts* installed();
    static std::string find(int32_t number);
};

// Layouts held in memory, by number.
class DialogLayoutTable : public DialogLayouts {
public:
    void add(int32_t number, std::string layout) { layouts_[number] = std::move(layout); }
    std::string layout(int32_t number) const override {
        auto it = layouts_.find(number);
        return it == layouts_.end() ? std::string() : it->second;
    }

private:
    std::map<int32_t, std::string> layouts_;
};

// Installs a table for the life of the object and puts the earlier layouts back.
class ScopedDialogLayouts {
public:
    explicit ScopedDialogLayouts(const DialogLayouts* layouts)
        : previous_(DialogLayouts::install(layouts)) {}
    ~ScopedDialogLayouts() { DialogLayouts::install(previous_); }
    ScopedDialogLayouts(const ScopedDialogLayouts&) = delete;
    ScopedDialogLayouts& operator=(const ScopedDialogLayouts&) = delete;

private:
    const DialogLayouts* previous_;
};

}  // namespace lh
