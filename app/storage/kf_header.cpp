// Codec of the 128-byte engine file header: the one place that knows its offsets.
// Every field is read and written explicitly, little-endian; the layout table is in kf_header.h.
#include "kf_header.h"

#include <cstring>

void KfEncodeHeader(const KfFileHeader &h, uint8_t out[KF_HEADER_SIZE]) {
    std::memset(out, 0, KF_HEADER_SIZE);
    KfPut32(out + 0, h.physicalEnd);
    KfPut32(out + 4, h.freeHead);
    KfPut32(out + 8, h.logicalEnd);
    KfPut32(out + 12, h.resourceAnchor);
    KfPut32(out + 16, h.memberCountOrChain);
    KfPut32(out + 20, h.serial);
    KfPut32(out + 24, h.entryCount);
    KfPut32(out + 28, h.root);
    std::memcpy(out + 32, h.reserved32, 8);
    KfPut16(out + 40, h.format);
    KfPut16(out + 42, h.nodeSize);
    KfPut16(out + 44, h.recordLength);
    KfPut16(out + 46, h.extensionSize);
    KfPut16(out + 48, h.mode);
    KfPut16(out + 50, h.creationMode);
    KfPut16(out + 52, h.leafCapacity);
    KfPut16(out + 54, h.branchCapacity);
    out[56] = h.updateFlag;
    out[57] = h.keyType;
    out[58] = h.duplicates;
    out[59] = h.nodeKeep;
    out[60] = h.padding;
    out[61] = h.engineBytes[0];
    out[62] = h.engineBytes[1];
    out[63] = h.engineBytes[2];
    KfPut16(out + 64, h.fileType);
    KfPut16(out + 66, h.keyLength);
    KfPut16(out + 68, h.members);
    KfPut16(out + 70, h.memberNumber);
    KfPut32(out + 72, h.firstLeaf);
    KfPut32(out + 76, h.superMemberNumber);
    KfPut32(out + 80, h.headerPosition);
    KfPut32(out + 84, h.directoryHeader);
    KfPut32(out + 88, h.reserved88);
    KfPut16(out + 92, h.role);
    KfPut16(out + 94, h.maxKeys);
    KfPut16(out + 96, h.memberNameLength);
    KfPut16(out + 98, h.mirror);
    KfPut32(out + 100, h.features);
    KfPut32(out + 104, h.heldValue);
    KfPut32(out + 108, h.writeCounter);
    KfPut32(out + 112, h.closeTime);
    std::memcpy(out + 116, h.reserved116, 12);
}

KfFileHeader KfDecodeHeader(const uint8_t in[KF_HEADER_SIZE]) {
    KfFileHeader h;
    h.physicalEnd = KfGet32(in + 0);
    h.freeHead = KfGet32(in + 4);
    h.logicalEnd = KfGet32(in + 8);
    h.resourceAnchor = KfGet32(in + 12);
    h.memberCountOrChain = KfGet32(in + 16);
    h.serial = KfGet32(in + 20);
    h.entryCount = KfGet32(in + 24);
    h.root = KfGet32(in + 28);
    std::memcpy(h.reserved32, in + 32, 8);
    h.format = KfGet16(in + 40);
    h.nodeSize = KfGet16(in + 42);
    h.recordLength = KfGet16(in + 44);
    h.extensionSize = KfGet16(in + 46);
    h.mode = KfGet16(in + 48);
    h.creationMode = KfGet16(in + 50);
    h.leafCapacity = KfGet16(in + 52);
    h.branchCapacity = KfGet16(in + 54);
    h.updateFlag = in[56];
    h.keyType = in[57];
    h.duplicates = in[58];
    h.nodeKeep = in[59];
    h.padding = in[60];
    h.engineBytes[0] = in[61];
    h.engineBytes[1] = in[62];
    h.engineBytes[2] = in[63];
    h.fileType = KfGet16(in + 64);
    h.keyLength = KfGet16(in + 66);
    h.members = KfGet16(in + 68);
    h.memberNumber = KfGet16(in + 70);
    h.firstLeaf = KfGet32(in + 72);
    h.superMemberNumber = KfGet32(in + 76);
    h.headerPosition = KfGet32(in + 80);
    h.directoryHeader = KfGet32(in + 84);
    h.reserved88 = KfGet32(in + 88);
    h.role = KfGet16(in + 92);
    h.maxKeys = KfGet16(in + 94);
    h.memberNameLength = KfGet16(in + 96);
    h.mirror = KfGet16(in + 98);
    h.features = KfGet32(in + 100);
    h.heldValue = KfGet32(in + 104);
    h.writeCounter = KfGet32(in + 108);
    h.closeTime = KfGet32(in + 112);
    std::memcpy(h.reserved116, in + 116, 12);
    return h;
}
