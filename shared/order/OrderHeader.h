/*
 * Holds an order's header as a SOAP structure. The two texts live as attributes in the base class,
 * while flags and nested structures are members handed out by reference. The constructor registers
 * those same members as children, so a caller's change in place needs no copying back.
 */
#pragma once

#include <string>

#include "shared/order/CdDevice.h"
#include "shared/order/OrderAuthentication.h"
#include "shared/order/OrderSchedule.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamStruct.h"

namespace lh {

// The order's kind ("ordertype": UPLOAD, CDBURN, ALBUM, EMAIL), the web
// album's title ("CollectionTitle") and the choices made for the order.
class OrderHeader : public SOAPParamStruct {
public:
    OrderHeader();
    // The constructor passes addresses of this object's own members to addChild, so a memberwise
    // copy could refer to the source's members.
    OrderHeader(const OrderHeader&) = delete;

    std::string orderType() const { return getAttribute("ordertype"); }
    void setOrderType(const std::string& type) { setAttribute("ordertype", type, false); }
    std::string collectionTitle() const { return getAttribute("CollectionTitle"); }
    void setCollectionTitle(const std::string& t) { setAttribute("CollectionTitle", t, false); }
    SOAPParamBool& pod() { return pod_; }
    OrderSchedule& schedule() { return schedule_; }
    CdDevice& cdDevice() { return cdDevice_; }
    SOAPParamBool& expressBuy() { return expressBuy_; }
    OrderAuthentication& authentication() { return authentication_; }
    // Lets OrderFolder::encode ask a const document whether it carries credentials.
    const OrderAuthentication& authentication() const { return authentication_; }

private:
    SOAPParamBool pod_{"pod", "pod"};
    OrderSchedule schedule_;
    CdDevice cdDevice_;
    SOAPParamBool expressBuy_{"expressBuy", "expressBuy"};
    OrderAuthentication authentication_;
};

}  // namespace lh
