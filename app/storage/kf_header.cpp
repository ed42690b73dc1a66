// Codec of the 128-byte engine file header: the one place that knows its offsets.
// Each field's offset is given once, in the tables below that both directions read, little-endian;
// the layout table is in kf_header.h.
#include "kf_header.h"

#include <cstring>

namespace {

// Where each field stands in the stored header, a table for each width; the byte arrays
// are copied whole.
template <class T> struct HeaderField {
    uint32_t at;
    T KfFileHeader::*field;
};

constexpr HeaderField<uint32_t> kWords[] = {
    {0, &KfFileHeader::physicalEnd},         {4, &KfFileHeader::freeHead},
    {8, &KfFileHeader::logicalEnd},          {12, &KfFileHeader::resourceAnchor},
    {16, &KfFileHeader::memberCountOrChain}, {20, &KfFileHeader::serial},
    {24, &KfFileHeader::entryCount},         {28, &KfFileHeader::root},
    {72, &KfFileHeader::firstLeaf},          {76, &KfFileHeader::superMemberNumber},
    {80, &KfFileHeader::headerPosition},     {84, &KfFileHeader::directoryHeader},
    {88, &KfFileHeader::reserved88},         {100, &KfFileHeader::features},
    {104, &KfFileHeader::heldValue},         {108, &KfFileHeader::writeCounter},
    {112, &KfFileHeader::closeTime},
};
constexpr HeaderField<uint16_t> kHalves[] = {
    {40, &KfFileHeader::format},
    {42, &KfFileHeader::nodeSize},
    {44, &KfFileHeader::recordLength},
    {46, &KfFileHeader::extensionSize},
    {48, &KfFileHeader::mode},
    {50, &KfFileHeader::creationMode},
    {52, &KfFileHeader::leafCapacity},
    {54, &KfFileHeader::branchCapacity},
    {64, &KfFileHeader::fileType},
    {66, &KfFileHeader::keyLength},
    {68, &KfFileHeader::members},
    {70, &KfFileHeader::memberNumber},
    {92, &KfFileHeader::role},
    {94, &KfFileHeader::maxKeys},
    {96, &KfFileHeader::memberNameLength},
    {98, &KfFileHeader::mirror},
};
constexpr HeaderField<uint8_t> kBytes[] = {
    {56, &KfFileHeader::updateFlag}, {57, &KfFileHeader::keyType}, {58, &KfFileHeader::duplicates},
    {59, &KfFileHeader::nodeKeep},   {60, &KfFileHeader::padding},
};

} // namespace

void KfEncodeHeader(const KfFileHeader &h, uint8_t out[KF_HEADER_SIZE]) {
    std::memset(out, 0, KF_HEADER_SIZE);
    for (const auto &f : kWords)
        KfPut32(out + f.at, h.*f.field);
    for (const auto &f : kHalves)
        KfPut16(out + f.at, h.*f.field);
    for (const auto &f : kBytes)
        out[f.at] = h.*f.field;
    std::memcpy(out + 32, h.reserved32, 8);
    std::memcpy(out + 61, h.engineBytes, 3);
    std::memcpy(out + 116, h.reserved116, 12);
}

KfFileHeader KfDecodeHeader(const uint8_t in[KF_HEADER_SIZE]) {
    KfFileHeader h;
    for (const auto &f : kWords)
        h.*f.field = KfGet32(in + f.at);
    for (const auto &f : kHalves)
        h.*f.field = KfGet16(in + f.at);
    for (const auto &f : kBytes)
        h.*f.field = in[f.at];
    std::memcpy(h.reserved32, in + 32, 8);
    std::memcpy(h.engineBytes, in + 61, 3);
    std::memcpy(h.reserved116, in + 116, 12);
    return h;
}
