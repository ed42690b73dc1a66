// Copying a record's members to and from another object (a page of a dialog, the host
// record of a definition) by a table of member pairs {the record's member, the other's}.
#pragma once

// Copies the members `table` names from the record into the other object.
template <class Record, class Other, class Table>
void LoadFields(const Record &record, Other &other, const Table &table) {
    for (const auto &[own, theirs] : table)
        other.*theirs = record.*own;
}

// Copies them back from the other object into the record.
template <class Record, class Other, class Table>
void StoreFields(const Other &other, Record &record, const Table &table) {
    for (const auto &[own, theirs] : table)
        record.*own = other.*theirs;
}
