/*
 * Builds small pricing configurations as XML text, and the orders and addresses to price with
 * them. A test changes the products, ship options, taxes or discounts of a PricingConfig and calls
 * load(), which joins the parts into one document and has ApplicationConfig parse it, so the tests
 * go through the real parser. The static builders return XML fragments that are joined with plus
 * and stored in the string members. Nothing is escaped, so codes and notes must not contain
 * characters that XML reserves.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ordering/CustomerInfo.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/order/OrderAsset.h"
#include "shared/order/OrderDefinition.h"
#include "shared/order/SkuArray.h"
#include "shared/order/SkuItem.h"

namespace lh::test {

// Sets the precision of amounts, rates and weights in the configuration: 0.29 becomes 0.2900 and
// 0.004 becomes 0.0040, while 0.00004 is lost as 0.0000. snprintf cuts the text to the 31
// characters that fit.
inline std::string money(double amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", amount);
    return text;
}

// Product prices, weight ranges and price rules share this element, so the configurations know a
// single currency.
inline std::string exchange(double amount) {
    return "<Exchange><ExchangeMethodCode>USD</ExchangeMethodCode><Amount>" + money(amount) +
           "</Amount></Exchange>";
}

// A small configuration written for one test: products by resource id,
// countries (United States with WA, NY and OR; Canada with ON; Mexico without
// tax entry), postal groups DOMESTIC (US) and NORTH (Canada), the online group
// for electronic delivery, and the test's ship options, taxes and discounts.
struct PricingConfig {
    // id is the number that an order's sku lines carry, while sku is the key of the catalogue
    // entry; xml() ties the two together. delivery has to be POSTAL or ELECTRONIC, the types that
    // xml() defines.
    struct Product {
        std::string id, sku;
        double price = 0, weight = 0;
        std::string delivery = "POSTAL";
        int maxOrder = 999;
    };
    // The electronic products weigh 0, which the INTERNET option in xml() requires, as it takes
    // weights from 0 to 0. Fields left out of a row keep their defaults, POSTAL and 999.
    std::vector<Product> products = {
        {"2", "P46", 0.29, 0.5},
        {"3", "P57", 0.99, 1.0},
        {"5", "P810", 3.99, 2.0},
        {"7", "CD1", 6.99, 4.0},
        {"9", "WEB1", 0.0, 0.0, "ELECTRONIC"},
        {"10", "EML1", 0.0, 0.0, "ELECTRONIC"},
    };
    // FIRST is also the code of the one ship method that xml() gives a display name. A default
    // initializer may call shipOption before its declaration, because the class counts as complete
    // there.
    std::string domesticOptions = shipOption("FIRST", 0, 100, {{0, 1.99}});
    std::string northOptions = shipOption("AIR", 0, 100, {{0, 9.99}});
    // Lists no TaxCountry, so no address finds a rate until setTaxes() replaces this text.
    std::string taxes =
        "<Taxes><SourceTaxJurisdictionObject>SHIPTO</SourceTaxJurisdictionObject>"
        "<DefaultDisplayTaxMessageShort>No tax</DefaultDisplayTaxMessageShort>"
        "<IsPointOfSaleTaxRateEnabled>false</IsPointOfSaleTaxRateEnabled>"
        "<PointOfSaleTaxRate>0.0000</PointOfSaleTaxRate></Taxes>";
    std::string discounts;

    // Writes an option for orders from minWeight to maxWeight. A pair in ranges is a weight
    // threshold and its charge, and their order counts: the last threshold that the order's weight
    // reaches sets the price. With {{0, 1.0}, {2, 2.5}, {3, 9.0}} a weight of 2 costs 2.50. The
    // method code serves as the option code too.
    static std::string shipOption(const std::string& method, double minWeight, double maxWeight,
                                  std::vector<std::pair<double, double>> ranges) {
        std::string xml = "<ShipOption><ShipOptionCode>" + method +
                          "</ShipOptionCode><ShipMethodCode>" + method +
                          "</ShipMethodCode><MinWeight>" + money(minWeight) +
                          "</MinWeight><MaxWeight>" + money(maxWeight) + "</MaxWeight>";
        for (const auto& [threshold, amount] : ranges)
            xml += "<WeightRange><WeightThreshold>" + money(threshold) + "</WeightThreshold>" +
                   exchange(amount) + "</WeightRange>";
        return xml + "</ShipOption>";
    }
    // The tests pass ORDER, SHIPPING or PRODUCT as appliedTo; rules holds ready-made PriceRule
    // elements. Results are joined with plus, and the order of the joined text matters where
    // discounts share the same subtotal.
    static std::string discount(const std::string& code, const std::string& appliedTo,
                                const std::string& rules, int usageLimit = 9) {
        return "<AppDiscount><DiscountCode>" + code + "</DiscountCode><AppliedToWhatObject>" +
               appliedTo + "</AppliedToWhatObject><CustomerUsageLimit>" +
               std::to_string(usageLimit) + "</CustomerUsageLimit>" + rules + "</AppDiscount>";
    }
    // A rule applies to sums between min and max. With an increment the amount counts once per
    // full step: increment 5 and amount 1.00 give 4.00 on a subtotal of 23.
    static std::string priceRule(double min, double max, int increment, double amount) {
        return "<PriceRule><MinThreshold>" + money(min) + "</MinThreshold><MaxThreshold>" +
               money(max) + "</MaxThreshold><Increment>" + std::to_string(increment) +
               "</Increment>" + exchange(amount) + "</PriceRule>";
    }
    // subdivisions holds taxSubdivision() elements nested inside the country. An entry for the
    // address's own state wins over the country's rate and note.
    static std::string taxCountry(const std::string& code, double rate, const std::string& note,
                                  const std::string& subdivisions = {}) {
        return "<TaxCountry><CountryCode>" + code + "</CountryCode><DisplayTaxMessageShort>" +
               note + "</DisplayTaxMessageShort><AssignedTaxRate>" + money(rate) +
               "</AssignedTaxRate>" + subdivisions + "</TaxCountry>";
    }
    static std::string taxSubdivision(const std::string& code, double rate,
                                      const std::string& note) {
        return "<TaxSubdivision><SubdivisionCode>" + code +
               "</SubdivisionCode><DisplayTaxMessageShort>" + note +
               "</DisplayTaxMessageShort><AssignedTaxRate>" + money(rate) +
               "</AssignedTaxRate></TaxSubdivision>";
    }
    // Replaces the whole Taxes element, so a second call drops the countries of the first. The
    // point-of-sale rate is written even when the flag is false, and then it has no effect on the
    // tax.
    void setTaxes(const std::string& source, const std::string& countries, bool pointOfSale = false,
                  double pointOfSaleRate = 0) {
        taxes = "<Taxes><SourceTaxJurisdictionObject>" + source +
                "</SourceTaxJurisdictionObject><DefaultDisplayTaxMessageShort>No tax"
                "</DefaultDisplayTaxMessageShort><IsPointOfSaleTaxRateEnabled>" +
                (pointOfSale ? "true" : "false") +
                "</IsPointOfSaleTaxRateEnabled>"
                "<PointOfSaleTaxRate>" +
                money(pointOfSaleRate) + "</PointOfSaleTaxRate>" + countries + "</Taxes>";
    }
    // Returns a reference into products, for changing a product before load(). The reference
    // becomes invalid if products grows. An unknown id throws, so a mistyped one ends the test at
    // once.
    Product& product(const std::string& id) {
        for (Product& p : products)
            if (p.id == id) return p;
        throw std::runtime_error("no product " + id);
    }

    std::string xml() const {
        std::string resources, catalog;
        // Each product is written twice: as a Resource that maps its id to the sku, and as a
        // Product under that sku with weight, delivery type and price. A sku line with code 2 thus
        // leads to P46 and on to 0.2900.
        for (const Product& p : products) {
            resources += "<Resource ApplicationResourceID=\"" + p.id +
                         "\" ResourceType=\"PROD\" MapToObjectPath=\"Catalog/Products/Product\" "
                         "MapToObjectReference=\"SKU\" MapToCode=\"" +
                         p.sku + "\"></Resource>";
            catalog += "<Product SKU=\"" + p.sku + "\" DisplayName=\"" + p.sku +
                       "\" ShippingWeight=\"" + money(p.weight) +
                       "\" ProductContentTemplateCode=\"IC01\" DeliveryTypeCode=\"" + p.delivery +
                       "\" MaxOrderQuantity=\"" + std::to_string(p.maxOrder) + "\">" +
                       exchange(p.price) + "</Product>";
        }
        // POSTAL goes by area: the US with WA, NY and OR leads to DOMESTIC, Canada with ON leads
        // to NORTH. Mexico is a supported country in no area, so it gets no mail options.
        // ELECTRONIC has areas switched off and uses its default group, ONLINE. The delivery codes
        // here have to equal those in products, and the states are listed twice, under the
        // supported country and in the shipping area.
        return "<GetApplicationConfigResult><m_MajorVersion>1</m_MajorVersion><Application>"
               "<ResourceMapping>" +
               resources +
               "</ResourceMapping><SupportedCountries>"
               "<GeoCountry><CountryCode>US</CountryCode><DisplayName>United States</DisplayName>"
               "<IsDefaultEnabled>true</IsDefaultEnabled><GeoSubdivision><SubdivisionCode>WA"
               "</SubdivisionCode></GeoSubdivision><GeoSubdivision><SubdivisionCode>NY"
               "</SubdivisionCode></GeoSubdivision><GeoSubdivision><SubdivisionCode>OR"
               "</SubdivisionCode></GeoSubdivision></GeoCountry>"
               "<GeoCountry><CountryCode>CA</CountryCode><DisplayName>Canada</DisplayName>"
               "<GeoSubdivision><SubdivisionCode>ON</SubdivisionCode></GeoSubdivision>"
               "</GeoCountry><GeoCountry><CountryCode>MX</CountryCode><DisplayName>Mexico"
               "</DisplayName></GeoCountry></SupportedCountries></Application>"
               "<Catalog><Products><ProductContentTemplate><ProductAsset ObjectMappingCode="
               "\"IMAGE\" MaximumNumberOfAssets=\"500\"></ProductAsset>"
               "<ProductContentTemplateCode>IC01</ProductContentTemplateCode>"
               "</ProductContentTemplate>" +
               catalog +
               "</Products><Shipping>"
               "<GeographicalShippingArea GeoAreaCode=\"US\" ShipOptionGroupCode=\"DOMESTIC\">"
               "<CountryShipRegion><CountryCode>US</CountryCode><SubdivisionCode>WA"
               "</SubdivisionCode><SubdivisionCode>NY</SubdivisionCode><SubdivisionCode>OR"
               "</SubdivisionCode></CountryShipRegion></GeographicalShippingArea>"
               "<GeographicalShippingArea GeoAreaCode=\"CA\" ShipOptionGroupCode=\"NORTH\">"
               "<CountryShipRegion><CountryCode>CA</CountryCode><SubdivisionCode>ON"
               "</SubdivisionCode></CountryShipRegion></GeographicalShippingArea>"
               "<ShipOptionGroup><ShipOptionGroupCode>DOMESTIC</ShipOptionGroupCode>"
               "<DeliveryOption><DeliveryTypeCode>POSTAL</DeliveryTypeCode>" +
               domesticOptions +
               "</DeliveryOption></ShipOptionGroup>"
               "<ShipOptionGroup><ShipOptionGroupCode>NORTH</ShipOptionGroupCode>"
               "<DeliveryOption><DeliveryTypeCode>POSTAL</DeliveryTypeCode>" +
               northOptions +
               "</DeliveryOption></ShipOptionGroup>"
               "<ShipOptionGroup><ShipOptionGroupCode>ONLINE</ShipOptionGroupCode>"
               "<DeliveryOption><DeliveryTypeCode>ELECTRONIC</DeliveryTypeCode>" +
               shipOption("INTERNET", 0, 0, {{0, 0}}) +
               "</DeliveryOption></ShipOptionGroup>"
               "<ShipMethod><ShipMethodCode>FIRST</ShipMethodCode><DisplayName>First-Class Mail"
               "</DisplayName></ShipMethod>"
               "<DeliveryType><DeliveryTypeCode>POSTAL</DeliveryTypeCode>"
               "<IsGeoShippingAreaEnabled>true</IsGeoShippingAreaEnabled>"
               "<DefaultShipOptionGroup>DOMESTIC</DefaultShipOptionGroup></DeliveryType>"
               "<DeliveryType><DeliveryTypeCode>ELECTRONIC</DeliveryTypeCode>"
               "<IsGeoShippingAreaEnabled>false</IsGeoShippingAreaEnabled>"
               "<DefaultShipOptionGroup>ONLINE</DefaultShipOptionGroup></DeliveryType>"
               "</Shipping><DiscountItems>" +
               discounts + "</DiscountItems></Catalog>" + taxes + "</GetApplicationConfigResult>";
    }
    // ASSERT_TRUE returns from the function on failure, so load has to return void. A failed parse
    // prints the whole XML, which helps to find the fragment that caused it.
    void load(ApplicationConfig& config) const { ASSERT_TRUE(config.parse(xml())) << xml(); }
};

// Appends a photo whose sku lines are (code, quantity text) pairs.
inline OrderAsset& addSkuAsset(OrderDefinition& document,
                               const std::vector<std::pair<std::string, std::string>>& lines) {
    // Owned here while its lines are filled in, then handed over to the document at the end.
    auto asset = std::make_unique<OrderAsset>();
    for (const auto& [code, quantity] : lines) {
        SkuItem* line = asset->skuArray().add();
        line->setSku(code);
        // The quantity is passed as text, so a test can hand over 0 or something that is not a
        // number, such as abc.
        line->setAttribute("quantity", quantity, false);
    }
    // Ownership moves to the document; the returned reference lasts no longer than the document
    // keeps the photo.
    return *document.addAsset(std::move(asset));
}

// state and country are what the pricing cases vary; the rest is fixed filler, even the city and
// zip code of a Canadian address. country is the display name, such as United States, and not the
// code US. state may be empty, as in the Mexican case.
inline CustomerInfo address(const std::string& state, const std::string& country) {
    CustomerInfo info;
    info.setFirstName("Ann");
    info.setLastName("Lee");
    info.setAddress1("1 Main St");
    info.setCity("Olympia");
    info.setState(state);
    info.setCountry(country);
    info.setZip("98501");
    return info;
}

}  // namespace lh::test
