#pragma once

#include <string>

#include "acquire/autoplay/AutoPlayHostHooks.h"
#include "acquire/autoplay/Component.h"

namespace lh {

// Hands a medium the desktop reports to the media-arrival handler that the
// installation registered, following the registry as the desktop's own
// media handling would: the handler listed for new pictures, its invoke
// class and verb, the class's drop target and the library serving it. The
// library is loaded by that absolute path, its drop target made, the
// medium's items dropped on it, and the library let go again. A chain that
// breaks anywhere does nothing.
class AutoPlayHost {
public:
    static constexpr const char* kHandlerName = "LumenhavenEventHandler";
    static constexpr const char* kInvokeClass = "Lumenhaven.mediaarrival";
    static constexpr const char* kInvokeVerb = "open";

    // `programFolder`: the installation whose machine hive holds the chain.
    explicit AutoPlayHost(std::string programFolder) : programFolder_(std::move(programFolder)) {}

    // What the handler library is lent (its message boxes, its limits).
    void setHooks(const LhAutoPlayHost& hooks) { hooks_ = hooks; }

    // Drops the medium `item` (a path, or a file: address) names. False when
    // nothing was dropped: a broken chain, an item that is no path.
    bool run(const std::string& item);

    // The library the chain names; empty when it breaks.
    std::string handlerLibrary(com::Guid& classId) const;

    // A file: address as a path ("%20" and the like decoded); any other
    // text as it is. Empty for an address of another kind or host.
    static std::string itemPath(const std::string& item);

private:
    std::string programFolder_;
    LhAutoPlayHost hooks_{};
};

}  // namespace lh
