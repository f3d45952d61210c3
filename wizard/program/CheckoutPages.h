#pragma once

// The checkout's four pages, one file each.
#include "wizard/program/BillingShippingPage.h"
#include "wizard/program/CustomerInfoPage.h"
#include "wizard/program/OrderReviewPage.h"
#include "wizard/program/PaymentPage.h"
