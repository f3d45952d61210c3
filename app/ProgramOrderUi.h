#pragma once

#include <memory>
#include <vector>

#include "app/AppServices.h"
#include "ordering/OrderUi.h"

namespace lh {

class WaitCursor;
class WaitDialog;

// The order job's messages in the services' message boxes, and its waits
// under the wait cursor with the please-wait window showing the wait's
// string. User-interface thread only.
class ProgramOrderUi : public OrderUi {
public:
    explicit ProgramOrderUi(const AppServices& services);
    ~ProgramOrderUi() override;

    void showMessage(uint32_t stringId) override;
    void showText(const std::string& text) override;
    bool ask(const std::string& question) override;
    void beginWait(uint32_t stringId) override;
    void endWait() override;
    // Lets the innermost please-wait window repaint.
    void pump() override;

    // The innermost please-wait window; null outside a wait.
    WaitDialog* waitDialog() const;

private:
    struct Wait;
    AppServices services_;
    std::vector<std::unique_ptr<Wait>> waits_;
};

}  // namespace lh
