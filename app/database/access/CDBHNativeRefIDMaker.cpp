// New reference IDs for native databases: the handles' ID maker over the native
// reference-ID key, which proposes the next free number or an ID made from a family
// name and a year (with a letter suffix when that one is taken).
#include <memory>

#include "database/access/CDBHDatabase.h"
#include "database/native/TZorlDBMSimpKey.h"

namespace {

class CDBHNativeRefIDMaker : public CDBHRefIDMaker {
public:
    explicit CDBHNativeRefIDMaker(TZorlDBMRefIDSimpKey &key) : fKey(key) {}

    // Proposals do not fail: when nothing is free the proposed text is empty.
    int MakeNumericID(TDBMBasicSimpKeyType &out) override {
        fKey.ProposeNumericIDOf(out);
        return 0;
    }

    int MakeTextID(const TDBMString &year, const TDBMString &base, TDBMBasicSimpKeyType &out) override {
        TDBMString plainYear;
        year.GetPlainText(plainYear, 1, 0);
        TDBMString author = base;
        fKey.ProposeID(plainYear.GetString(), author, out);
        return 0;
    }

private:
    TZorlDBMRefIDSimpKey &fKey;
};

} // namespace

void RegisterNativeRefIDMaker() {
    SetRefIDMakerCreator([](TDBMSimpKey *key) -> std::unique_ptr<CDBHRefIDMaker> {
        auto *native = dynamic_cast<TZorlDBMRefIDSimpKey *>(key);
        if (!native)
            return nullptr;
        return std::make_unique<CDBHNativeRefIDMaker>(*native);
    });
}
