#pragma once

#include <string>

namespace lh {

// The little an order run needs of the application configuration store: the
// identity of the configuration the program holds, sent back to the service.
class OrderConfigSource {
public:
    virtual ~OrderConfigSource() = default;
    virtual std::string majorVersion() const = 0;
    virtual double lastModifiedDate() const = 0;
    virtual double configFileCreationDate() const = 0;
};

}  // namespace lh
