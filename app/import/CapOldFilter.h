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
