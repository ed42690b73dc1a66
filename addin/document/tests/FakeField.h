// A citation field held in memory: the code text, the fields nested in it, and the
// all-caps formatting of the code range, which makes the code read back in capitals.
#pragma once

#include "CitationFieldCodes.h"

namespace penroost {

class FakeField : public ICitationFieldHost {
public:
    int type = kFieldAddin;
    std::u16string code;
    std::vector<NestedField> nested;
    int allCaps = 0;
    int updates = 0;

    int Type() override { return type; }
    std::u16string CodeText() override {
        std::u16string text = code;
        if (allCaps) {
            for (char16_t &c : text)
                if (c >= u'a' && c <= u'z')
                    c = static_cast<char16_t>(c - u'a' + u'A');
        }
        return text;
    }
    void SetCodeText(const std::u16string &text) override {
        code = text;
        nested.clear();
    }
    std::vector<NestedField> CodeFields() override { return nested; }
    void AddDataField(const std::u16string &c, const std::u16string &data) override {
        nested.push_back({kFieldAddin, c, data});
    }
    int CodeAllCaps() override { return allCaps; }
    void SetCodeAllCaps(int value) override { allCaps = value; }
    void Update() override {
        ++updates;
        type = kFieldAddin;
    }
};

} // namespace penroost
