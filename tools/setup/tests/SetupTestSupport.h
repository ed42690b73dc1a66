// Small archives and folders for the installer's tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <elf.h>

#include <cstring>

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include "FileVersion.h"
#include "VlCodePage.h"
#include "VlSettings.h"
#include "VlTestSupport.h"

namespace setup_test {

// A zip archive at `path` holding `entries` (name, bytes); a name ending in "/" is a folder.
inline void WriteZip(const std::string &path,
                     const std::vector<std::pair<std::string, std::string>> &entries) {
    zipFile z = zipOpen64(path.c_str(), 0);
    ASSERT_NE(z, nullptr);
    for (const auto &[name, data] : entries) {
        zip_fileinfo info{};
        info.tmz_date = {0, 30, 10, 14, 5, 2021}; // 14 June 2021, 10:30
        ASSERT_EQ(zipOpenNewFileInZip64(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        if (!data.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(z, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
    }
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

inline void WriteText(const std::string &path, const std::string &text) {
    vltest::WriteWholeFile(path, text);
}

inline std::string ReadText(const std::string &path) {
    return vltest::ReadWholeFile(path);
}

// A minimal 64-bit ELF file whose one section is a version note with `fileVersion`.
inline void WriteNoteElf(const std::string &path, const std::string &fileVersion) {
    const std::string desc = EncodeVersionDescriptor({{"FileVersion", fileVersion}});
    std::string note;
    const auto u32 = [](std::string &out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>(v >> (8 * i)));
    };
    u32(note, 9);
    u32(note, static_cast<uint32_t>(desc.size()));
    u32(note, kVersionNoteType);
    note += std::string("Vellicor\0\0\0\0", 12);
    note += desc;
    note.resize((note.size() + 3) / 4 * 4, '\0');

    Elf64_Ehdr eh{};
    std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
    eh.e_ident[EI_CLASS] = ELFCLASS64;
    eh.e_ident[EI_DATA] = ELFDATA2LSB;
    eh.e_ident[EI_VERSION] = EV_CURRENT;
    eh.e_type = ET_DYN;
    eh.e_ehsize = sizeof eh;
    eh.e_shentsize = sizeof(Elf64_Shdr);
    eh.e_shnum = 2;
    eh.e_shoff = sizeof eh + note.size();
    Elf64_Shdr sections[2]{};
    sections[1].sh_type = SHT_NOTE;
    sections[1].sh_offset = sizeof eh;
    sections[1].sh_size = note.size();
    sections[1].sh_addralign = 4;
    std::string bytes(reinterpret_cast<const char *>(&eh), sizeof eh);
    bytes += note;
    bytes.append(reinterpret_cast<const char *>(sections), sizeof sections);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder under the test's temporary root, removed afterwards.
class TempTree : public ::testing::Test {
protected:
    void SetUp() override {
        root = (std::filesystem::temp_directory_path() /
                ("vl-setup-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::string root;
};

// A UTF-16LE file with its mark as UTF-8 text; empty when it has no mark.
inline std::string ReadUtf16(const std::string &path) {
    const std::string bytes = ReadText(path);
    if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0)
        return {};
    std::u16string wide;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return vl::os::WideToUtf8(wide);
}

// A temporary tree that stands for the machine and the user: the common data, shared
// documents, machine and user settings and the temporary folder (the install log) lie below
// `root`, so an installer action run in this process or by a child touches nothing else.
class MachineTree : public TempTree {
protected:
    void SetUp() override {
        TempTree::SetUp();
        const std::pair<const char *, std::string> folders[] = {
            {"VELLICOR_COMMON_DATA_DIR", root + "/var/lib/Vellicor"},
            {"VELLICOR_SHARED_DIR", root + "/usr/share/Vellicor"},
            {"VELLICOR_MACHINE_CONFIG_DIR", root + "/etc/Vellicor"},
            {"VELLICOR_CONFIG_DIR", root + "/home/.config/Vellicor"},
            {"VELLICOR_DATA_DIR", root + "/home/.local/share/Vellicor"},
            {"TMPDIR", root + "/tmp"}};
        for (const auto &[name, value] : folders)
            env.push_back(std::make_unique<vltest::ScopedEnv>(name, value.c_str()));
        std::filesystem::create_directories(root + "/tmp");
        vl::settings::Store::ResetRoots();
    }
    void TearDown() override {
        vl::settings::Store::ResetRoots();
        env.clear();
        TempTree::TearDown();
    }
    std::string StagingRootPath() const { return root + "/var/lib/Vellicor/Halvorn.Kestrelwood.Installers"; }
    std::string LogText() const { return ReadUtf16(root + "/tmp/Vellicor 12 Install.log"); }
    // A machine value as the main program reads it.
    std::string MachineValue(const std::string &name) const {
        vl::settings::Store store(root + "/etc/Vellicor/machine.settings", true);
        vl::settings::Value value;
        return store.GetValue("SOFTWARE\\Orvid Kestrelwood\\Vellicor 12.0", name, value) == vl::settings::kOk
                   ? value.text
                   : "<none>";
    }
    // The installers key the installer package keeps for a product.
    void SetInstallersValue(const std::string &productCode, const std::string &name,
                            const std::string &value) {
        vl::settings::Store store(root + "/home/.config/Vellicor/classes.settings");
        store.SetValue("Halvorn.Kestrelwood.Installers\\" + productCode, name,
                       vl::settings::Value::String(value));
        vl::settings::Store::ResetRoots();
    }

    std::vector<std::unique_ptr<vltest::ScopedEnv>> env;
};

} // namespace setup_test
