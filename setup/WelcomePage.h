#pragma once

#include "setup/SetupPage.h"

namespace lh {

// The first page: what setup is about to do. Offers Next.
class WelcomePage : public SetupPage {
public:
    explicit WelcomePage(SetupSheet& sheet);
};

}  // namespace lh
