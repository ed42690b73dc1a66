// The brackets of a native database (TDBMFileTransactionHandler, TZorlHandlerBracket) and its
// change log in shared use (TZorlDBMChangeLogMgr), for the files that use both.
#pragma once

#include "database/native/TDBMFileTransactionHandler.h"
#include "database/native/TZorlDBMChangeLogMgr.h"
