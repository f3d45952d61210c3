/*
 * Links both timestamps, process before creation, and starts out set.
 */
#include "shared/order/OrderSchedule.h"

namespace lh {

OrderSchedule::OrderSchedule() : SOAPParamStruct("schedule", "schedule", "", nullptr) {
    addChild(&process_);
    addChild(&creation_);
    setIsSet(true);
}

}  // namespace lh
