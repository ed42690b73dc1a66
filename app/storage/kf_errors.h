// Result codes of the keyed-file storage engine.
// Every engine operation answers one of these 16-bit codes (0 = success) and leaves it in the
// current engine context; the database layer above adds 11000 to the codes it passes on.
#pragma once

constexpr int KF_OK = 0;
constexpr int KF_DUPLICATE_KEY = 2;      // key already present in a unique index
constexpr int KF_KEY_OTHER_POSITION = 3; // key present with another record position
constexpr int KF_KEY_NOT_FOUND = 4;
constexpr int KF_DELETE_DUPLICATES = 5; // delete by value on an index with duplicates
constexpr int KF_NO_ENGINE_MEMORY = 10;
constexpr int KF_BAD_START_PARAMETER = 11;
constexpr int KF_OPEN_FAILED = 12; // file could not be opened, or member not in the directory
constexpr int KF_BAD_HEADER = 13;
constexpr int KF_NOT_CLOSED = 14; // update flag set: the file needs a rebuild
constexpr int KF_COMPACTED = 15;
constexpr int KF_INDEX_CREATE_FAILED = 16;
constexpr int KF_DATA_CREATE_FAILED = 17;
constexpr int KF_INDEX_EXISTS = 18;
constexpr int KF_DATA_EXISTS = 19;
constexpr int KF_KEY_TOO_LONG_FOR_NODE = 20;
constexpr int KF_RECORD_TOO_SHORT = 21;
constexpr int KF_BAD_FILE_NUMBER = 22;
constexpr int KF_BAD_MEMBER = 23;
constexpr int KF_CLOSE_FAILED = 24;
constexpr int KF_BROKEN_FREE_CHAIN = 25;
constexpr int KF_FILE_NOT_OPEN = 26;
constexpr int KF_NO_RECORD_POSITION = 28;
constexpr int KF_POSITION_ZERO = 29;
constexpr int KF_POSITION_PAST_END = 30;
constexpr int KF_ALREADY_DELETED = 32;
constexpr int KF_NO_BUFFER = 33;
constexpr int KF_BROKEN_LEAF_CHAIN = 34;
constexpr int KF_SEEK_FAILED = 35;
constexpr int KF_SHORT_READ = 36;
constexpr int KF_SHORT_WRITE = 37;
constexpr int KF_REOPEN_FAILED = 38;
constexpr int KF_FILE_TOO_BIG = 39;
constexpr int KF_NODE_TOO_BIG = 40;
constexpr int KF_BAD_FORMAT_WORD = 43;
constexpr int KF_SERIAL_WRAPPED = 44;
constexpr int KF_KEY_TOO_LONG = 45;
constexpr int KF_FILE_NUMBER_IN_USE = 46;
constexpr int KF_NO_FILE_TABLE = 47;
constexpr int KF_WRONG_FILE_TYPE = 48;
constexpr int KF_FLUSH_FAILED = 49;
constexpr int KF_BAD_KEY_TYPE = 52;
constexpr int KF_TRANSACTION_MODE = 53;
constexpr int KF_READ_ONLY = 54;
constexpr int KF_DELETE_FAILED = 55;
constexpr int KF_DELETE_NOT_EXCLUSIVE = 56;
constexpr int KF_NO_CONTROL_BLOCK = 61;
constexpr int KF_RENAME_FAILED = 67;
constexpr int KF_BAD_NODE = 69;
constexpr int KF_NO_MEMORY = 82;
constexpr int KF_NO_ISAM_MEMORY = 83;
constexpr int KF_CHANGE_OUTSIDE_REBUILD = 99;
constexpr int KF_NO_CURRENT_RECORD = 100;
constexpr int KF_NO_RECORD_FOUND = 101;
constexpr int KF_FILE_COUNT_TOO_BIG = 104;
constexpr int KF_BAD_SELECTOR = 116;
constexpr int KF_UNKNOWN_MARK = 123;
constexpr int KF_ALREADY_STARTED = 125;
constexpr int KF_EMPTY_NAME = 130;
constexpr int KF_BAD_DIR_PREFIX = 139;
constexpr int KF_SIZE_OVERFLOW = 140;
constexpr int KF_FREE_KEY_DELETE = 146;
constexpr int KF_FREE_CHUNK_NOT_FREE = 147;
constexpr int KF_CHUNK_TOO_SMALL = 148;
constexpr int KF_VAR_RECORD_SHORT = 149;
constexpr int KF_BUFFER_TOO_SHORT = 153;
constexpr int KF_EMPTY_RECORD = 154;
constexpr int KF_NO_TEMP_NAME = 155;
constexpr int KF_NOT_ACTIVE_RECORD = 158;
constexpr int KF_HEADER_POSITION_ZERO = 159;
constexpr int KF_MEMBER_HEADER_MISSING = 165;
constexpr int KF_FILE_COUNT_TOO_HIGH = 182;
constexpr int KF_NO_DEFINITION_MEMORY = 197;
constexpr int KF_NO_LAYOUT = 199;
constexpr int KF_BAD_KEY_NUMBER = 80;
constexpr int KF_UNDO_FAILED = 105;
constexpr int KF_TOO_MANY_INDEXES = 107;
constexpr int KF_TOO_MANY_SEGMENTS = 109;
constexpr int KF_DELETED_RECORD = 114;
constexpr int KF_SEGMENT_LENGTHS = 115;
constexpr int KF_MEMBER_COUNT = 124;
constexpr int KF_KEY_MISMATCH = 160;
constexpr int KF_NO_INDEX_NAME_MEMORY = 181;
constexpr int KF_NO_FIELD_NAME_MEMORY = 195;
constexpr int KF_BAD_DESCRIPTION = 198;
constexpr int KF_END_OF_WALK = 27;
constexpr int KF_TYPE_NEEDS_LENGTH = 432;
constexpr int KF_FIELD_BEYOND_RECORD = 445;
constexpr int KF_BAD_SEGMENT_MODE = 446;
constexpr int KF_NO_SCHEMA = 596;
constexpr int KF_EXPRESSION_COMPILE = 597;
constexpr int KF_NO_EXPRESSION = 598;
constexpr int KF_RESOURCES_ENABLED = 400;
constexpr int KF_NO_RESOURCES = 401;
constexpr int KF_RESOURCES_NOT_ALLOWED = 402;
constexpr int KF_RESOURCE_KEY_INCOMPLETE = 403;
constexpr int KF_RESOURCE_BUFFER_SHORT = 404;
constexpr int KF_RESOURCE_EXISTS = 405;
constexpr int KF_BAD_RESOURCE_MODE = 406;
constexpr int KF_NOT_A_RESOURCE = 407;
constexpr int KF_RESOURCE_NOT_FOUND = 408;
constexpr int KF_ENGINE_NOT_STARTED = 410;
constexpr int KF_NOT_SUPERFILE_HOST = 411;
constexpr int KF_HOST_NOT_OPEN = 413;
constexpr int KF_SUPERFILE_MEMBER_MODE = 414;
constexpr int KF_DIRECTORY_ADD = 415;
constexpr int KF_DIRECTORY_DELETE = 416;
constexpr int KF_HOST_NODE_SIZE = 417;
constexpr int KF_MEMBER_NAME_LENGTH = 418;
constexpr int KF_FIELD_NUMBER = 433;
constexpr int KF_DEFINITION_TOO_LARGE = 434;
constexpr int KF_LAYOUT_MEMORY = 435;
constexpr int KF_BAD_SLOT = 436;
constexpr int KF_NO_SLOT_BUFFER = 437;
constexpr int KF_EMPTY_SLOT = 438;
constexpr int KF_SHORT_RECORD_BUFFER = 469;
constexpr int KF_NO_INSTANCE = 516;
constexpr int KF_INSTANCE_NOT_FOUND = 517;
constexpr int KF_INSTANCE_EXISTS = 518;
constexpr int KF_NODE_PAST_END = 519;
constexpr int KF_NO_LEAF = 527;
constexpr int KF_MIRRORED = 550;
constexpr int KF_NEGATIVE_BUFFER = 634;

// The file's content contradicts the engine's structure rules (a damaged node, chunk or
// chain). The operation stopped before it changed anything further; the file needs a
// rebuild. The internal check that failed is kept in KfEngineContext::fatalNumber.
constexpr int KF_FILE_DAMAGED = 700;

// True for the codes after which a file can only be repaired by a rebuild.
inline bool KfNeedsRebuild(int code) {
    return code == KF_NOT_CLOSED || code == KF_COMPACTED || code == KF_FILE_DAMAGED;
}
