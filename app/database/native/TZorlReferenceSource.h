// TZorlReferenceSource: how the parts of a native database that read stored references
// (the sort order's list lines and sort-key texts, its rebuild) ask for one.
//
// Contract: ReadStoredReference answers 0 or a code, as the database's ReadReference does;
// `quickConversion` is the text conversion of kinds 4 and 5 when `quick` is set (0 internal
// to styled, 1 internal to plain, 2 unchanged).
#pragma once

class TDBMRecNum;
class TDBMReference;
class TDBMRefRequest;

class TZorlReferenceSource {
public:
    virtual int ReadStoredReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request,
                                    int quick, int quickConversion) = 0;

protected:
    ~TZorlReferenceSource() = default;
};
