// The 128-byte header that opens every engine file (and every superfile member), with its
// little-endian codec. The in-memory struct mirrors the on-disk fields one to one; only the
// codec knows offsets.
#pragma once

#include <cstddef>
#include <cstdint>

// Header sizes and offsets used outside the codec.
constexpr size_t KF_HEADER_SIZE = 128;
constexpr size_t KF_HEADER_PREFIX = 12; // physical end, free chain head, logical end
constexpr uint16_t KF_FORMAT_WORD = 129;

// File types (header offset 64).
enum : uint16_t { KF_FIXED_DATA = 0, KF_INDEX = 1, KF_VAR_DATA = 2 };

// Superfile roles (header offset 92).
enum : uint16_t { KF_ROLE_ORDINARY = 0, KF_ROLE_HOST = 1, KF_ROLE_MEMBER = 2, KF_ROLE_DIRECTORY = 6 };

// Mode bits (header offsets 48 and 50, and the mode arguments of create and open).
enum : uint16_t {
    KF_MODE_SHARED = 0x0001,
    KF_MODE_PERMANENT = 0x0002,
    KF_MODE_VARIABLE = 0x0004,
    KF_MODE_READONLY = 0x0008,
    KF_MODE_TRANSACTION = 0x0010,
    KF_MODE_BIGEXT = 0x0020,
    KF_MODE_WRITETHROUGH = 0x0040,
    KF_MODE_TREAT_PERMANENT = 0x0100,
    SUPERFILE = 0x0200,
    KF_MODE_NO_RESOURCES = 0x0800,
    KF_MODE_AUTO_HOST = 0x1000,
    KF_MODE_IGNORE_MIRROR = 0x2000,
    KF_MODE_OPEN_FLAGGED = 0x4000,
};

// Update flag values (header offset 56).
enum : uint8_t { KF_FLAG_CLEAN = 0, KF_FLAG_UPDATING = 255, KF_FLAG_COMPACTED = 'c', KF_FLAG_REOPENED = 'R' };

// File header layout (all integers little-endian):
//
//   off width field                          off width field
//     0   4  physical end (-1 in members)     64   2  file type
//     4   4  free chain head                  66   2  key length
//     8   4  logical end (-1 in members)      68   2  additional index members
//    12   4  resource anchor                  70   2  member number in the index file
//    16   4  member count / chunk chain head  72   4  first leaf node
//    20   4  serial number                    76   4  superfile member number
//    24   4  entry count                      80   4  header position of this header
//    28   4  root node                        84   4  header position of the directory
//    32   8  reserved                         88   4  reserved
//    40   2  format word (129)                92   2  superfile role
//    42   2  node size                        94   2  maximum keys per node
//    44   2  record length                    96   2  member-name length
//    46   2  extension size                   98   2  mirror flags
//    48   2  mode of the last open           100   4  feature bits
//    50   2  creation mode                   104   4  value kept in memory while open
//    52   2  leaf capacity                   108   4  header write counter
//    54   2  branch capacity                 112   4  time of the last close after an update
//    56   1  update flag                     116  12  reserved (a commit group's sentinel
//                                                       keeps its commit stamp here)
//    57   1  key type
//    58   1  duplicates
//    59   1  node-keep flag
//    60   1  padding byte
//    61   3  engine bytes 2, 8, 4
struct KfFileHeader {
    uint32_t physicalEnd = 0;
    uint32_t freeHead = 0;
    uint32_t logicalEnd = 0;
    uint32_t resourceAnchor = 0;
    uint32_t memberCountOrChain = 0;
    uint32_t serial = 0;
    uint32_t entryCount = 0;
    uint32_t root = 0;
    uint8_t reserved32[8] = {};
    uint16_t format = KF_FORMAT_WORD;
    uint16_t nodeSize = 0;
    uint16_t recordLength = 0;
    uint16_t extensionSize = 0;
    uint16_t mode = 0;
    uint16_t creationMode = 0;
    uint16_t leafCapacity = 0;
    uint16_t branchCapacity = 0;
    uint8_t updateFlag = 0;
    uint8_t keyType = 0;
    uint8_t duplicates = 0;
    uint8_t nodeKeep = 0;
    uint8_t padding = 32;
    uint8_t engineBytes[3] = {2, 8, 4};
    uint16_t fileType = 0;
    uint16_t keyLength = 0;
    uint16_t members = 0;
    uint16_t memberNumber = 0;
    uint32_t firstLeaf = 0;
    uint32_t superMemberNumber = 0;
    uint32_t headerPosition = 0;
    uint32_t directoryHeader = 0;
    uint32_t reserved88 = 0;
    uint16_t role = 0;
    uint16_t maxKeys = 0;
    uint16_t memberNameLength = 255;
    uint16_t mirror = 0;
    uint32_t features = 0;
    uint32_t heldValue = 0;
    uint32_t writeCounter = 0;
    uint32_t closeTime = 0;
    uint8_t reserved116[12] = {};
};

void KfEncodeHeader(const KfFileHeader &h, uint8_t out[KF_HEADER_SIZE]);
KfFileHeader KfDecodeHeader(const uint8_t in[KF_HEADER_SIZE]);

// Little-endian and big-endian field helpers shared by every codec of the engine.
inline uint16_t KfGet16(const uint8_t *p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t KfGet32(const uint8_t *p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void KfPut16(uint8_t *p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void KfPut32(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline uint32_t KfGetBE32(const uint8_t *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void KfPutBE32(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
