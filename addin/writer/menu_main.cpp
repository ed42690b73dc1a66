// penroost-writer-menu OUT.xcu IMAGES-FOLDER [WINDOW-STATE.xcu [ACCELERATORS.xcu]]: writes
// Writer's Penroost menu and toolbar (Addons.xcu) from the built-in ribbon definition, for
// this product, with the images of IMAGES-FOLDER that the ribbon names (packed as
// "ribbon-images" beside it), the toolbar's title (WriterWindowState.xcu) when a third file
// is named, and the default keyboard shortcuts (Accelerators.xcu) when a fourth is.
#include "RibbonDefinition.h"
#include "WriterMenu.h"
#include "WriterShortcuts.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// Writes the file whole or not at all.
bool WriteFile(const std::string &path, const std::string &text) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) {
            std::cerr << "penroost-writer-menu: cannot write " << path << "\n";
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::cerr << "penroost-writer-menu: cannot write " << path << "\n";
        return false;
    }
    return true;
}

// A PNG's width, or 0 when the file is no PNG.
int PngWidth(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char *>(head), sizeof head) || head[1] != 'P' || head[2] != 'N' || head[3] != 'G')
        return 0;
    return (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3 || argc > 5) {
        std::cerr << "usage: penroost-writer-menu OUT.xcu IMAGES-FOLDER [WINDOW-STATE.xcu [ACCELERATORS.xcu]]\n";
        return 2;
    }
    penroost::RibbonDefinition ribbon;
    std::string error;
    if (!penroost::ParseRibbon(penroost::BuiltinRibbonXml(), ribbon, error)) {
        std::cerr << "penroost-writer-menu: the built-in ribbon: " << error << "\n";
        return 1;
    }
    std::vector<penroost::WriterImage> images;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(argv[2], ec))
        if (const int width = PngWidth(entry.path()); width > 0)
            images.push_back({entry.path().filename().string(), width});
    const std::string xcu = penroost::WriterAddonsXcu(ribbon, 2, "ribbon-images", images);
    if (!WriteFile(argv[1], xcu))
        return 1;
    if (argc >= 4 && !WriteFile(argv[3], penroost::WriterWindowStateXcu()))
        return 1;
    if (argc == 5 && !WriteFile(argv[4], penroost::WriterAcceleratorsXcu(penroost::WriterDefaultShortcuts(ribbon, 2))))
        return 1;
    return 0;
}
