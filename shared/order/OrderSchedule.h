#pragma once

#include "shared/soap/SOAPParamStruct.h"
#include "shared/soap/SOAPParamTimestamp.h"

namespace lh {

// When the wizard is to send a scheduled order; the main program leaves it empty.
class OrderSchedule : public SOAPParamStruct {
public:
    OrderSchedule();
    OrderSchedule(const OrderSchedule&) = delete;
    SOAPParamTimestamp& process() { return process_; }
    SOAPParamTimestamp& creation() { return creation_; }

private:
    SOAPParamTimestamp process_{"process", "process"};
    SOAPParamTimestamp creation_{"creation", "creation"};
};

}  // namespace lh
