#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ordering/OrderConfig.h"
#include "ordering/OrderUi.h"
#include "testsupport/PhotoWriter.h"

namespace lh::test {

// An ordering configuration held in tables; what a test leaves out answers
// as an empty configuration does.
class TableOrderConfig : public OrderConfig {
public:
    std::map<std::string, std::string> cardNames;  // code -> display name
    std::map<std::string, ImageRequirements> products;
    // A limit left at -1 is handed out as it is, so a test sets only the pair for the order kind
    // it exercises.
    int32_t uploadMinShort = -1, uploadMaxLong = -1, cdMinShort = -1, cdMaxLong = -1;
    int32_t titleMax = 0, captionMax = 0;

    std::string cardTypeName(const std::string& code) const override {
        auto it = cardNames.find(code);
        return it == cardNames.end() ? std::string() : it->second;
    }
    // Walks the table in code order, so if two codes share a display name the alphabetically first
    // code wins. The match is exact, including case.
    std::string cardTypeCode(const std::string& name) const override {
        for (const auto& [code, display] : cardNames)
            if (display == name) return code;
        return {};
    }
    // For an unknown id the result is false and out keeps whatever the caller had in it.
    bool imageRequirements(const std::string& id, ImageRequirements& out) const override {
        auto it = products.find(id);
        if (it == products.end()) return false;
        out = it->second;
        return true;
    }
    void imageDimensionLimits(int32_t& minShort, int32_t& maxLong, bool forCD) const override {
        minShort = forCD ? cdMinShort : uploadMinShort;
        maxLong = forCD ? cdMaxLong : uploadMaxLong;
    }
    int32_t albumTitleMaxLength() const override { return titleMax; }
    int32_t albumCaptionMaxLength() const override { return captionMax; }
    std::string albumTitlePropertyName() const override { return "AlbumTitle"; }
    std::string albumDescriptionPropertyName() const override { return "AlbumDescription"; }
    std::string albumCaptionPropertyName() const override { return "ImageCaption"; }
    std::string albumRotationPropertyName() const override { return "ImageRotation"; }
    std::string emailAlbumTitlePropertyName() const override { return "EmailTitle"; }
    std::string emailCaptionPropertyName() const override { return "EmailCaption"; }
    std::string printEffectPropertyName() const override { return "PrintEffect"; }
};

inline std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again: "a" to "aa" turns "aba" into "aabaa".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Records the messages and wait windows an order job asks for.
struct RecordingOrderUi : OrderUi {
    std::vector<std::string> calls;
    void showMessage(uint32_t id) override { calls.push_back("message " + std::to_string(id)); }
    void showText(const std::string& text) override { calls.push_back("text " + text); }
    // Every question is answered with yes, so a job under test carries on past its confirmations.
    bool ask(const std::string& question) override {
        calls.push_back("ask " + question);
        return true;
    }
    void beginWait(uint32_t id) override { calls.push_back("wait " + std::to_string(id)); }
    void endWait() override { calls.push_back("end wait"); }
    // Counted apart: the order of messages and waits is what the tests compare.
    void pump() override { ++pumps; }
    int pumps = 0;
};

}  // namespace lh::test
