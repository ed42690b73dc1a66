#include "FileVersion.h"

#include <elf.h>

#include <cstdio>
#include <cstring>

#include "VlFiles.h"

namespace {

// Little- or big-endian field reads at an offset; false when they run past the end.
struct ElfBytes {
    const std::string &data;
    bool little;

    bool Get(uint64_t at, unsigned size, uint64_t &out) const {
        if (at > data.size() || size > data.size() - at)
            return false;
        out = 0;
        for (unsigned i = 0; i < size; ++i) {
            const uint64_t byte = static_cast<unsigned char>(data[at + (little ? i : size - 1 - i)]);
            out |= byte << (8 * i);
        }
        return true;
    }
};

uint64_t Align(uint64_t value, uint64_t to) { return (value + to - 1) / to * to; }

// The descriptor of our note within one note area, or false.
bool FindNote(const ElfBytes &elf, uint64_t offset, uint64_t size, uint64_t align, std::string &descriptor) {
    if (align < 4)
        align = 4;
    const uint64_t end = offset + size;
    if (end < offset || end > elf.data.size())
        return false;
    uint64_t at = offset;
    while (at + 12 <= end) {
        uint64_t nameSize, descSize, type;
        if (!elf.Get(at, 4, nameSize) || !elf.Get(at + 4, 4, descSize) || !elf.Get(at + 8, 4, type))
            return false;
        const uint64_t name = at + 12;
        const uint64_t desc = Align(name + nameSize, align);
        if (desc > end || descSize > end - desc)
            return false;
        const std::string owner = elf.data.substr(name, nameSize);
        if (type == kVersionNoteType && owner == std::string(kVersionNoteOwner, sizeof kVersionNoteOwner)) {
            descriptor = elf.data.substr(desc, descSize);
            return true;
        }
        at = Align(desc + descSize, align);
    }
    return false;
}

// Walks the section headers, then the program headers, for our note.
bool FindVersionDescriptor(const std::string &data, std::string &descriptor) {
    if (data.size() < EI_NIDENT || std::memcmp(data.data(), ELFMAG, SELFMAG) != 0)
        return false;
    const bool wide = data[EI_CLASS] == ELFCLASS64;
    if (!wide && data[EI_CLASS] != ELFCLASS32)
        return false;
    const ElfBytes elf{data, data[EI_DATA] != ELFDATA2MSB};
    const unsigned word = wide ? 8 : 4;
    uint64_t shoff, shentsize, shnum, phoff, phentsize, phnum;
    if (!elf.Get(wide ? 0x28 : 0x20, word, shoff) || !elf.Get(wide ? 0x3A : 0x2E, 2, shentsize) ||
        !elf.Get(wide ? 0x3C : 0x30, 2, shnum) || !elf.Get(wide ? 0x20 : 0x1C, word, phoff) ||
        !elf.Get(wide ? 0x36 : 0x2A, 2, phentsize) || !elf.Get(wide ? 0x38 : 0x2C, 2, phnum))
        return false;
    for (uint64_t i = 0; shoff != 0 && i < shnum; ++i) {
        const uint64_t h = shoff + i * shentsize;
        uint64_t type, offset, size, align;
        if (!elf.Get(h + 4, 4, type) || !elf.Get(h + (wide ? 0x18 : 0x10), word, offset) ||
            !elf.Get(h + (wide ? 0x20 : 0x14), word, size) || !elf.Get(h + (wide ? 0x30 : 0x20), word, align))
            return false;
        if (type == SHT_NOTE && FindNote(elf, offset, size, align, descriptor))
            return true;
    }
    for (uint64_t i = 0; phoff != 0 && i < phnum; ++i) {
        const uint64_t h = phoff + i * phentsize;
        uint64_t type, offset, size, align;
        if (!elf.Get(h, 4, type) || !elf.Get(h + (wide ? 0x08 : 0x04), word, offset) ||
            !elf.Get(h + (wide ? 0x20 : 0x10), word, size) || !elf.Get(h + (wide ? 0x30 : 0x1C), word, align))
            return false;
        if (type == PT_NOTE && FindNote(elf, offset, size, align, descriptor))
            return true;
    }
    return false;
}

} // namespace

void CFileVersionInfo::Reset() {
    m_texts.clear();
}

bool CFileVersionInfo::Read(const std::string &path) {
    Reset();
    major = minor = revision = build = 0;
    std::string data, descriptor;
    if (!vl::os::IsRegularFile(path) || !vl::os::ReadWholeFile(path, data) ||
        !FindVersionDescriptor(data, descriptor))
        return false;
    ReadDescriptor(descriptor);
    return true;
}

void CFileVersionInfo::ReadDescriptor(const std::string &descriptor) {
    size_t at = 0;
    while (at < descriptor.size()) {
        size_t end = descriptor.find('\0', at);
        if (end == std::string::npos)
            end = descriptor.size();
        const std::string entry = descriptor.substr(at, end - at);
        const size_t equals = entry.find('=');
        if (equals != std::string::npos && equals > 0)
            m_texts[entry.substr(0, equals)] = entry.substr(equals + 1);
        at = end + 1;
    }
    ParseFileVersion();
}

std::string CFileVersionInfo::Text(const std::string &name) const {
    const auto found = m_texts.find(name);
    return found == m_texts.end() ? std::string() : found->second;
}

void CFileVersionInfo::ParseFileVersion() {
    // Numbers a form that did not fit had already filled stay, as the forms are tried in turn:
    // "12.0.0 (Bld 2401)" fails the first form after three numbers and fills the build next.
    major = minor = revision = build = 0;
    const std::string text = Text("FileVersion");
    const char *s = text.c_str();
    int beta = 0;
    if (std::sscanf(s, "%d.%d.%d.%d", &major, &minor, &revision, &build) == 4)
        return;
    if (std::sscanf(s, "%d.%d.%d (Bld %d)", &major, &minor, &revision, &build) == 4)
        return;
    if (std::sscanf(s, "%d.%d.%db%d (Bld %d)", &major, &minor, &revision, &beta, &build) == 5)
        return;
    std::sscanf(s, "%d.%d.%drc%d (Bld %d)", &major, &minor, &revision, &beta, &build);
}

std::string EncodeVersionDescriptor(const std::map<std::string, std::string> &texts) {
    std::string out;
    for (const auto &[name, text] : texts)
        out += name + "=" + text + '\0';
    return out;
}

bool IsVersionNewer(const std::string &first, const std::string &second) {
    CFileVersionInfo a, b;
    a.Read(first);
    b.Read(second);
    const int32_t left[] = {a.major, a.minor, a.revision, a.build};
    const int32_t right[] = {b.major, b.minor, b.revision, b.build};
    for (int i = 0; i < 4; ++i)
        if (left[i] != right[i])
            return left[i] > right[i];
    return false;
}
