// Filters of the older layouts (version 100: marker 0xFF and int16 100;
// version 0: no marker), read into the fixed-size old-filter image and
// converted into the current model while the filter is loaded.
//
// Contract: ReadOldFilter reads from the bit position of the raw stream's
// first byte and fills a cleared service; 0 or a status (6030 short or damaged
// file, 6020 no memory or an item kind above 43). Not thread-safe.
#pragma once

#include "CapModel.h"

int ReadOldFilter(CCapService &service, TCompressedFile &file, int &bitPosition);

// Destination field and parse method of an old item kind (0 to 43; others 0).
int KindToDestination(int kind);
int KindToParseMethod(int kind);
// Creation (created) or last-write time of a file in seconds, 0 when unknown.
int64_t GetFileTime(const std::string &path, bool created);
