// TZorlDBChecker: the damage checks of a native database: which open failures only a
// rebuild mends, whether the index superfile is missing beside its data file, and the
// comparison of the record-number index with the data file made on every open, so that a
// truncated, stale or mismatched pair of files is reported instead of shown as a database
// with fewer references.
//
// Contract: CheckIndexMatchesData answers 0 or KF_FILE_DAMAGED and reads the open files only.
#pragma once

class TZorlFileTable;

class TZorlDBChecker {
public:
    explicit TZorlDBChecker(const TZorlFileTable &files) : fFiles(files) {}

    // True for the codes of Open (11000 + engine code, or the database's own) that say the
    // files are damaged or disagree with each other: only a rebuild gives the references back.
    static bool IsDamageCode(int code);
    // True when the data file is there and the index superfile is not.
    bool IndexFileMissing() const;
    // Compares the record-number index with the data file it indexes (KF_FILE_DAMAGED when an
    // older or newer copy of either, or a damaged one, would show fewer references).
    int CheckIndexMatchesData() const;

private:
    const TZorlFileTable &fFiles;
};
