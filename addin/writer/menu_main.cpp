// penroost-writer-menu OUT.xcu IMAGES-FOLDER: writes Writer's Penroost menu and toolbar
// (Addons.xcu) from the built-in ribbon definition, for this product, with the images of
// IMAGES-FOLDER that the ribbon names (packed as "ribbon-images" beside it).
#include "RibbonDefinition.h"
#include "WriterMenu.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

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
    if (argc != 3) {
        std::cerr << "usage: penroost-writer-menu OUT.xcu IMAGES-FOLDER\n";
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
    const std::string temp = std::string(argv[1]) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!(out << xcu) || !out.flush()) {
            std::cerr << "penroost-writer-menu: cannot write " << argv[1] << "\n";
            return 1;
        }
    }
    if (std::rename(temp.c_str(), argv[1]) != 0) {
        std::cerr << "penroost-writer-menu: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
