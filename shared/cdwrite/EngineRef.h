#pragma once

#include <string>
#include <vector>

namespace lh {

// One reference to the disc-writing libraries. The first reference in the
// process starts them, the last one released shuts them down again, so the
// libraries run while at least one writing session exists.
class EngineRef {
public:
    EngineRef();
    ~EngineRef();
    EngineRef(const EngineRef&) = delete;
    EngineRef& operator=(const EngineRef&) = delete;

    // False when the libraries could not be started; every operation of the
    // session then fails.
    bool ok() const { return ok_; }

    // The text of the last library message of at least `minimumSeverity`
    // ("SORRY", "FAILURE", ...) queued since the last call, "" when there is
    // none, so a failure can say what went wrong. Drains the message queue;
    // `codes` (when given) receives the codes of all drained messages.
    static std::string takeLibraryMessage(const char* minimumSeverity = "SORRY",
                                          std::vector<int>* codes = nullptr);

private:
    bool ok_ = false;
};

}  // namespace lh
