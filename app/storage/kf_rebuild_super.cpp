// Superfile rebuild: the host's chunks are walked to find every member again from its header
// chunk, the directory of members is filled anew, member chunk chains and resource chains are
// relinked, and every index member is emptied for the index rebuild that follows. Damaged
// stretches become free chunks; nothing after them is lost.
#include <cstring>
#include <map>
#include <tuple>

#include "kf_internal.h"
#include "kf_rebuild.h"

namespace {

struct MemberInfo {
    std::string name; // blank-padded member name
    uint32_t headerPos = 0;
    KfFileHeader hdr;
    uint32_t latestChunk = 0;
};

struct ResourceInfo {
    uint32_t pos, body;
};

int Fail(KfEngineContext &c, int code, int fileNo) {
    c.rebuildError = code;
    c.rebuildFile = fileNo;
    c.rebuild = false;
    c.lastError = int16_t(code);
    return code;
}

void WriteHeaderAt(KfFileControl *host, uint32_t pos, const KfFileHeader &h) {
    uint8_t raw[KF_HEADER_SIZE];
    KfEncodeHeader(h, raw);
    KfFileIo(KF_IO_WRITE, host, pos, raw, KF_HEADER_SIZE);
}

} // namespace

int KfRebuildSuperfile(const char *hostName, const char *) {
    KfEngineContext &c = KfCtx();
    std::string name = hostName ? hostName : "";
    if (name.empty())
        return Fail(c, KF_EMPTY_NAME, 0);
    c.forceDataRebuild = true;
    c.rebuild = true;
    int hostNo = KfFindFreeFileNumbers(-1, 1, 0);
    if (hostNo < 0)
        return Fail(c, -hostNo, 0);
    KfFileControl *host = KfBlock(c, hostNo);
    host->name = name;
    if (KfOsOpen(host, name, KF_MODE_PERMANENT) < 0) {
        KfFreeBlock(c, host);
        return Fail(c, KF_OPEN_FAILED, hostNo);
    }
    host->state = 'y';
    auto drop = [&](int code) {
        KfCacheDropFile(c, hostNo);
        KfOsClose(host);
        KfFreeBlock(c, host);
        return Fail(c, code, hostNo);
    };
    uint8_t raw[KF_HEADER_SIZE];
    uint32_t got = 0;
    KfFileIo(KF_IO_READ | KF_IO_BYPASS, host, 0, raw, KF_HEADER_SIZE, &got);
    if (got < KF_HEADER_SIZE)
        return drop(KF_BAD_HEADER);
    KfFileHeader &h = host->hdr;
    h = KfDecodeHeader(raw);
    h.mode = uint16_t((h.mode | KF_MODE_PERMANENT | KF_MODE_VARIABLE) & ~(KF_MODE_SHARED | KF_MODE_READONLY));
    if (h.memberNameLength >= 256)
        return drop(KF_MEMBER_NAME_LENGTH);
    if (h.format != KF_FORMAT_WORD)
        return drop(KF_BAD_FORMAT_WORD);
    if (h.role != KF_ROLE_HOST || h.nodeSize != c.pageSize)
        return drop(KF_WRONG_FILE_TYPE);
    h.fileType = KF_VAR_DATA;
    h.members = 0;
    h.memberNumber = 0;
    h.updateFlag = KF_FLAG_UPDATING;
    // The host's free-space index starts again from nothing.
    KfResetFreeSpaceIndex(host);
    const uint32_t hs = 18, nameLen = h.memberNameLength;

    std::map<uint32_t, MemberInfo> members;                                     // by superfile member number
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, ResourceInfo> resources; // member, type, number
    std::vector<std::pair<uint32_t, KfChunkHeader>> freeChunks;
    uint32_t directoryHeader = 0;
    uint64_t end = KfOsFileSize(host);
    uint64_t pos = h.nodeSize, steps = 0;
    uint32_t highest = 1;
    auto makeFree = [&](uint64_t at, uint32_t total, uint32_t member) {
        KfChunkHeader f;
        f.mark = member ? KF_MARK_MEMBER_FREE : KF_MARK_FREE;
        f.total = total;
        f.member = member;
        KfWriteChunkHeader(host, uint32_t(at), f);
        freeChunks.push_back({uint32_t(at), f});
    };
    // First pass: the members' header chunks, the directory and the free space.
    std::vector<std::pair<uint32_t, KfChunkHeader>> active;
    while (pos + hs <= end) {
        if (++steps > end / hs + 2)
            return drop(512);
        KfChunkHeader ch;
        if (KfReadChunkHeader(host, uint32_t(pos), ch))
            return drop(c.lastError);
        bool bad = KfCheckMark(ch) || ch.total < hs || pos + ch.total > end || ch.used >= ch.total;
        // A free-space node of the host fills node size + header bytes; one of a variable-length
        // data member, whose nodes are 18 bytes smaller, exactly the host's node size.
        if (!bad && ch.mark == KF_MARK_FREE_NODE && ch.total != uint32_t(h.nodeSize) + (ch.member ? 0 : hs))
            return drop(KF_NODE_TOO_BIG);
        if (bad) {
            uint64_t found = 0;
            std::vector<uint8_t> win;
            for (uint64_t base = pos + 10; base + hs <= end && !found; base += 65536) {
                uint64_t n = std::min<uint64_t>(65536 + hs, end - base);
                win.assign(size_t(n), 0);
                uint32_t g = 0;
                KfFileIo(KF_IO_READ, host, uint32_t(base), win.data(), uint32_t(n), &g);
                for (uint64_t q = 0; q + hs <= g && q < 65536; ++q) {
                    uint16_t mark = KfGet16(&win[q]);
                    uint32_t total = KfGet32(&win[q + 2]), used = KfGet32(&win[q + 6]);
                    if ((mark == KF_MARK_ACTIVE || mark == KF_MARK_RESOURCE) && total >= hs && total > used &&
                        base + q + total <= end) {
                        found = base + q;
                        break;
                    }
                }
            }
            if (!found) {
                end = pos;
                break;
            }
            makeFree(pos, uint32_t(found - pos), 0);
            pos = found;
            continue;
        }
        if (ch.mark == KF_MARK_FREE_NODE || ch.mark == KF_MARK_FREE || ch.mark == KF_MARK_MEMBER_FREE ||
            (ch.mark == KF_MARK_ACTIVE && (ch.used == 0 || ch.chain == 0xFFFFFFFFu))) {
            makeFree(pos, ch.total, ch.mark == KF_MARK_FREE_NODE ? 0 : ch.member);
        } else if (ch.mark == KF_MARK_RESOURCE) {
            uint8_t r[30];
            if (KfFileIo(KF_IO_READ, host, uint32_t(pos), r, 30) == 0) {
                auto key = std::make_tuple(ch.member, KfGet32(r + 22), KfGet32(r + 26));
                auto it = resources.find(key);
                if (it == resources.end() || it->second.body < ch.used)
                    resources[key] = {uint32_t(pos), ch.used};
            }
        } else if (ch.member == 0 && ch.used >= nameLen + 128) {
            // A member's header chunk: its name, then its header(s).
            std::vector<uint8_t> body(ch.used);
            if (KfFileIo(KF_IO_READ, host, uint32_t(pos) + hs, body.data(), ch.used))
                return drop(c.lastError);
            KfFileHeader mh = KfDecodeHeader(body.data() + nameLen);
            if (mh.format != KF_FORMAT_WORD)
                return drop(KF_BAD_FORMAT_WORD);
            uint32_t headerPos = uint32_t(pos) + hs + nameLen;
            if (mh.fileType == KF_INDEX) {
                mh.root = mh.entryCount = mh.firstLeaf = mh.freeHead = 0;
                for (uint32_t m = 1; m <= mh.members && nameLen + 128 * (m + 1) <= ch.used; ++m) {
                    KfFileHeader ah = KfDecodeHeader(body.data() + nameLen + 128 * m);
                    if (ah.format != KF_FORMAT_WORD)
                        return drop(KF_BAD_FORMAT_WORD);
                    ah.root = ah.entryCount = ah.firstLeaf = 0;
                    WriteHeaderAt(host, headerPos + 128 * m, ah);
                }
            }
            mh.memberCountOrChain = 0;
            mh.updateFlag = KF_FLAG_UPDATING;
            WriteHeaderAt(host, headerPos, mh);
            bool isDirectory = mh.fileType == KF_INDEX && mh.members == 0 && mh.superMemberNumber == 1;
            if (isDirectory) {
                if (!directoryHeader)
                    directoryHeader = headerPos;
            } else if (mh.superMemberNumber > 1) {
                MemberInfo info;
                info.name.assign(reinterpret_cast<const char *>(body.data()), nameLen);
                info.headerPos = headerPos;
                info.hdr = mh;
                members[mh.superMemberNumber] = info;
            }
            highest = std::max(highest, mh.superMemberNumber);
        } else if (ch.mark == KF_MARK_ACTIVE) {
            active.push_back({uint32_t(pos), ch});
            highest = std::max(highest, ch.member);
        }
        pos += ch.total;
    }
    if (!directoryHeader)
        return drop(KF_NO_DIRECTORY);
    // Active chunks are chained per member in file order; the directory's old nodes are
    // given back (the directory is filled anew), other index members' nodes are freed below.
    std::map<uint32_t, uint32_t> latest;
    for (auto &[at, ch] : active) {
        if (ch.member == 1) {
            makeFree(at, ch.total, 0);
            continue;
        }
        ch.chain = latest.count(ch.member) ? latest[ch.member] : 0;
        KfWriteChunkHeader(host, at, ch);
        latest[ch.member] = at;
    }
    h.memberCountOrChain = highest;
    h.directoryHeader = directoryHeader;
    h.logicalEnd = h.physicalEnd = uint32_t(end - 1);
    h.resourceAnchor = 0;
    // The host's resources are relinked now; members' resources once they are open.
    auto relink = [&](KfFileControl *f, uint32_t member) -> uint32_t {
        std::vector<uint32_t> order;
        for (auto &[key, r] : resources)
            if (std::get<0>(key) == member)
                order.push_back(r.pos);
        if (order.empty())
            return 0;
        auto first = resources.lower_bound(std::make_tuple(member, 0u, 0u));
        if (first == resources.end() || first->first != std::make_tuple(member, 0u, 0u))
            return 0;
        for (size_t i = 0; i < order.size(); ++i) {
            uint8_t links[8];
            KfPut32(links, order[(i + 1) % order.size()]);
            KfPut32(links + 4, order[(i + order.size() - 1) % order.size()]);
            KfFileIo(KF_IO_WRITE, f, order[i] + 14, links, 8);
        }
        return order[0];
    };
    h.resourceAnchor = relink(host, 0);
    KfWriteHeader(host);
    KfCacheFlushFile(host, false);
    KfOsClose(host);
    KfFreeBlock(c, host);

    // Reopen through the engine; the directory is filled from the member headers found.
    hostNo = KfFindFreeFileNumbers(-1, 1, 0);
    if (hostNo < 0 || KfOpenFile(hostNo, name.c_str(), KF_MODE_OPEN_FLAGGED | KF_MODE_AUTO_HOST))
        return Fail(c, KF_REBUILD_REOPEN, hostNo);
    host = KfBlock(c, hostNo);
    KfFileControl *dir = host->host;
    dir->hdr.root = dir->hdr.entryCount = dir->hdr.firstLeaf = dir->hdr.freeHead = 0;
    for (auto &[number, info] : members) {
        if (int rc = addkey(dir, reinterpret_cast<const uint8_t *>(info.name.data()), info.headerPos, 0x30)) {
            KfCloseFile(hostNo, 0);
            return Fail(c, rc, hostNo + 1);
        }
    }
    // Free space: a variable-length data member keeps its own free-space index and gets its
    // chunks back once it is open (below); a fixed-length data member finds its chunks in the
    // host's index under its member number. Any other free chunk (of an index member, which
    // never looks for free space, or of a member that is gone) becomes free space of the host.
    auto memberFileType = [&](uint32_t number) -> int {
        auto it = members.find(number);
        return it == members.end() ? -1 : it->second.hdr.fileType;
    };
    for (auto &[at, ch] : freeChunks) {
        if (ch.member && memberFileType(ch.member) == KF_VAR_DATA)
            continue;
        if (ch.member && memberFileType(ch.member) != KF_FIXED_DATA) {
            ch.member = 0;
            ch.mark = KF_MARK_FREE;
            if (int rc = KfWriteChunkHeader(host, at, ch)) {
                KfCloseFile(hostNo, 0);
                return Fail(c, rc, hostNo);
            }
        }
        uint8_t key[12];
        KfPutBE32(key, ch.member);
        KfPutBE32(key + 4, ch.total);
        KfPutBE32(key + 8, at);
        if (int rc = addkey(host, key, at, 0x20)) {
            KfCloseFile(hostNo, 0);
            return Fail(c, rc, hostNo);
        }
    }
    // Members: chain heads, empty indexes, fixed-length record counts, resources.
    for (auto &[number, info] : members) {
        int no = KfFindFreeFileNumbers(-1, info.hdr.members, 0);
        std::string full =
            name + c.separator + std::string(info.name.c_str(), info.name.find_last_not_of(' ') + 1);
        if (no < 0 || KfOpenFile(no, full.c_str(), KF_MODE_OPEN_FLAGGED))
            continue;
        KfFileControl *m = KfBlock(c, no);
        m->hdr.updateFlag = KF_FLAG_UPDATING;
        m->hdr.memberCountOrChain = latest.count(number) ? latest[number] : 0;
        m->hdr.entryCount = 0;
        m->hdr.freeHead = 0;
        if (m->IsVariable())
            m->hdr.root = m->hdr.firstLeaf = 0;
        for (auto &[at, ch] : active) {
            if (ch.member != number)
                continue;
            if (m->hdr.fileType == KF_INDEX) {
                // The node goes on the member's free chain; the index is rebuilt later.
                uint8_t node[18] = {};
                KfPut32(node, m->hdr.freeHead);
                KfPut32(node + 4, 0xFFFFFFFFu);
                node[16] = 0;
                KfFileIo(KF_IO_WRITE, host, at + hs, node, 18);
                m->hdr.freeHead = at + hs;
            } else if (m->hdr.fileType == KF_FIXED_DATA) {
                uint8_t first = 0;
                KfFileIo(KF_IO_READ, host, at + hs, &first, 1);
                if (first == 0xFF)
                    KfDeleteFixedRecord(no, at, false);
                else
                    m->hdr.entryCount++;
            }
        }
        if (m->IsVariable()) {
            for (auto &[at, ch] : freeChunks) {
                if (ch.member != number)
                    continue;
                uint8_t key[12];
                KfSpaceKey(m, key, ch.total, at);
                if (int rc = addkey(m, key, at, 0x20)) {
                    KfCloseFile(no, 0);
                    KfCloseFile(hostNo, 0);
                    return Fail(c, rc, no);
                }
            }
        }
        m->hdr.resourceAnchor = relink(m, number);
        KfWriteHeader(m);
        KfCloseFile(no, 0);
    }
    host->hdr.updateFlag = KF_FLAG_UPDATING;
    dir->hdr.updateFlag = KF_FLAG_UPDATING;
    int rc = KfCloseFile(hostNo, 0);
    c.rebuild = false;
    c.forceDataRebuild = false;
    return rc ? Fail(c, rc, hostNo) : 0;
}
