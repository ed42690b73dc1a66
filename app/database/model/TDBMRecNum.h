// TDBMRecNum: a record number of the database model. 0 means no record; in the
// all-databases view the top four bits carry the member database's id.
//
// Contract: a plain value; thread-compatible.
#pragma once

#include <cstdint>

#include "database/model/TDBMObject.h"

class TDBMRecNum : public TDBMObject {
    TDBM_DECLARE_CLASS(TDBMRecNum)
public:
    TDBMRecNum() = default;
    TDBMRecNum(uint32_t n) : fNumber(n) {}
    TDBMRecNum(const TDBMRecNum &) = default;
    TDBMRecNum &operator=(const TDBMRecNum &) = default;
    TDBMRecNum &operator=(uint32_t n) { return Set(n); }
    TDBMRecNum &Assign(const TDBMRecNum &other) {
        fNumber = other.fNumber;
        return *this;
    }
    TDBMRecNum &Set(uint32_t n) {
        fNumber = n;
        return *this;
    }
    uint32_t Get() const { return fNumber; }
    operator uint32_t() const { return fNumber; }

private:
    uint32_t fNumber = 0;
};
