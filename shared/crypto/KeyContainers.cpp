/*
 * Supplies the one shared, stateless store, which is built on first use, and only once even when
 * threads race.
 */
#include "shared/crypto/KeyContainers.h"

namespace lh {

namespace {

class StandardContainers : public KeyContainers {
public:
    bool open(const std::string&, bool) override { return true; }
    bool initialise(const std::string&) override { return true; }
};

}  // namespace

KeyContainers& KeyContainers::standard() {
    static StandardContainers store;
    return store;
}

}  // namespace lh
