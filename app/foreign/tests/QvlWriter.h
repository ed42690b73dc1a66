// Test-only writer of the first sibling product's ".qvl" library files, built
// from the file layout: a header block, a block map, an id index and data
// chunks that pack their records from the end backwards, all big-endian in
// 512-byte blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foreign/QvlFile.h"

namespace qvltest {

struct Run {
    uint16_t start = 0, font = 0;
    uint8_t style = 0;
    uint16_t size = 0;
};
struct Field {
    int tag;
    std::string text; // Mac Roman bytes
    std::vector<Run> runs;
};
struct Record {
    uint32_t id;
    uint16_t type;
    std::vector<Field> fields;
};

inline void Put16(std::string &s, size_t at, uint32_t v) {
    s[at] = static_cast<char>(v >> 8);
    s[at + 1] = static_cast<char>(v);
}
inline void Put32(std::string &s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
}
inline void Append16(std::string &s, uint32_t v) {
    s.resize(s.size() + 2);
    Put16(s, s.size() - 2, v);
}

// The stored form of one record.
inline std::string EncodeRecord(const Record &r) {
    std::string out;
    Append16(out, r.type);
    for (const Field &f : r.fields) {
        std::string field;
        Append16(field, static_cast<uint32_t>(f.tag));
        Append16(field, 0); // field length, set below
        Append16(field, static_cast<uint32_t>(f.text.size()));
        field += f.text;
        if (field.size() % 2)
            field += '\0';
        if (!f.runs.empty()) {
            Append16(field, static_cast<uint32_t>(f.runs.size()));
            for (const Run &run : f.runs) {
                std::string bytes(20, '\0');
                Put16(bytes, 2, run.start);
                Put16(bytes, 8, run.font);
                bytes[10] = static_cast<char>(run.style);
                Put16(bytes, 12, run.size);
                field += bytes;
            }
        }
        Put16(field, 2, static_cast<uint32_t>(field.size()));
        out += field;
    }
    return out;
}

class QvlWriter {
public:
    int recordsPerChunk = qvl::kMaxChunkRecords;
    int idIndexChunks = 1; // the id index may be cut over several chunks
    bool emptyChunkFirst = false;

    void Add(Record r) { fRecords.push_back(std::move(r)); }

    std::string Build() const {
        uint32_t maxId = 0;
        for (const Record &r : fRecords)
            maxId = std::max(maxId, r.id);
        // Data chunks: their blocks and the records they pack.
        struct Chunk {
            std::string bytes;
            std::vector<uint32_t> ids;
        };
        std::vector<Chunk> chunks;
        if (emptyChunkFirst)
            chunks.push_back({std::string(qvl::kBlockSize, '\0'), {}});
        for (size_t at = 0; at < fRecords.size(); at += static_cast<size_t>(recordsPerChunk)) {
            size_t n = std::min(fRecords.size() - at, static_cast<size_t>(recordsPerChunk));
            std::vector<std::string> encoded;
            size_t total = 2 + 6 * n;
            for (size_t i = 0; i < n; ++i) {
                encoded.push_back(EncodeRecord(fRecords[at + i]));
                total += encoded.back().size();
            }
            size_t blocks = (total + qvl::kBlockSize - 1) / qvl::kBlockSize;
            Chunk c{std::string(blocks * qvl::kBlockSize, '\0'), {}};
            Put16(c.bytes, 0, static_cast<uint32_t>(n));
            size_t end = c.bytes.size();
            for (size_t i = 0; i < n; ++i) {
                Put32(c.bytes, 2 + 6 * i, fRecords[at + i].id);
                Put16(c.bytes, 6 + 6 * i, static_cast<uint32_t>(encoded[i].size()));
                end -= encoded[i].size();
                c.bytes.replace(end, encoded[i].size(), encoded[i]);
                c.ids.push_back(fRecords[at + i].id);
            }
            chunks.push_back(std::move(c));
        }
        // Map entries: 0 header, 1 the map, then the id index chunks, then the data.
        size_t entries = 2 + static_cast<size_t>(idIndexChunks) + chunks.size();
        size_t mapBlocks = (entries * 6 + qvl::kBlockSize - 1) / qvl::kBlockSize;
        size_t indexEntries = size_t{maxId} + 1;
        size_t perIndexChunk =
            (indexEntries + static_cast<size_t>(idIndexChunks) - 1) / static_cast<size_t>(idIndexChunks);
        size_t indexBlocks = (perIndexChunk * 2 + qvl::kBlockSize - 1) / qvl::kBlockSize;

        std::string map(mapBlocks * qvl::kBlockSize, '\0');
        size_t block = 1;
        auto addEntry = [&](size_t i, size_t first, size_t length, uint8_t kind) {
            Put16(map, i * 6, static_cast<uint32_t>(first));
            Put16(map, i * 6 + 2, static_cast<uint32_t>(length));
            map[i * 6 + 4] = static_cast<char>(kind);
        };
        addEntry(0, 0, 1, 0);
        addEntry(1, block, mapBlocks, 1);
        block += mapBlocks;
        std::string index;
        std::vector<uint16_t> chunkOfId(indexEntries, 0);
        for (size_t c = 0; c < chunks.size(); ++c)
            for (uint32_t id : chunks[c].ids)
                chunkOfId[id] = static_cast<uint16_t>(2 + idIndexChunks + c);
        for (int k = 0; k < idIndexChunks; ++k) {
            addEntry(2 + static_cast<size_t>(k), block, indexBlocks, qvl::kChunkIdIndex);
            block += indexBlocks;
        }
        for (uint16_t e : chunkOfId)
            Append16(index, e);
        index.resize(static_cast<size_t>(idIndexChunks) * indexBlocks * qvl::kBlockSize, '\0');
        for (size_t c = 0; c < chunks.size(); ++c) {
            addEntry(2 + static_cast<size_t>(idIndexChunks) + c, block,
                     chunks[c].bytes.size() / qvl::kBlockSize, qvl::kChunkData);
            block += chunks[c].bytes.size() / qvl::kBlockSize;
        }
        std::string header(qvl::kBlockSize, '\0');
        Put16(header, 2, 1);
        Put16(header, 4, static_cast<uint32_t>(mapBlocks));
        Put32(header, 12, maxId);
        Put32(header, 16, maxId - static_cast<uint32_t>(fRecords.size()));
        std::string file = header + map + index;
        for (const Chunk &c : chunks)
            file += c.bytes;
        return file;
    }

private:
    std::vector<Record> fRecords;
};

} // namespace qvltest
