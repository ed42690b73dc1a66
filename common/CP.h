// The whole portability layer in one include.
#pragma once

#include "CPDirectory.h"
#include "CPException.h"
#include "CPFileType.h"
#include "CPLibrary.h"
#include "CPPath.h"
#include "CPProtect.h"
#include "CPStringConverter.h"
