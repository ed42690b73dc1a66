// The generated references the maintenance runs fill their scratch databases with.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "database/native/TZorlDataBase.h"

namespace vlbench {

// Reference `i`: of type 1 (every third of type 33), its ID i + 1, the title, the authors
// in order, the year 1950 + i % 70 and, when not 0, the month.
inline TDBMReference MakeGeneratedRef(int i, const std::string &title,
                                      std::initializer_list<std::string> authors, int month = 0) {
    TDBMReference ref(i % 3 ? 1 : 33);
    auto id = std::make_unique<TDBMRefLabelType>();
    id->SetText(TDBMString(std::to_string(i + 1)));
    ref.SetField(2, std::move(id));
    ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString(title)));
    auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
    for (const std::string &author : authors)
        list->AddTerm(TDBMBasicSimpKeyType(TDBMString(author)));
    ref.SetField(4, std::move(list));
    auto date = std::make_unique<TDBMPubDateType>();
    TVuzDate d;
    d.SetYear(static_cast<int16_t>(1950 + i % 70));
    if (month != 0)
        d.SetMonth(static_cast<int16_t>(month));
    date->SetDate(d);
    ref.SetField(5, std::move(date));
    return ref;
}

} // namespace vlbench
