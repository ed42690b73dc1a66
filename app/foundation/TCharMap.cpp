// TCharMap: the 25 character pairs between code page 437 and the Symbol font,
// expanded once into two 256-byte lookup tables.
#include "TCharMap.h"

#include <mutex>

namespace {

// (code page 437 code, Symbol code)
constexpr uint8_t kPairs[25][2] = {
    {159, 166}, {224, 97},  {225, 98},  {226, 71},  {227, 112}, {228, 83},  {229, 115},
    {230, 109}, {231, 116}, {232, 70},  {233, 113}, {234, 87},  {235, 100}, {236, 165},
    {237, 198}, {238, 101}, {239, 199}, {240, 186}, {242, 179}, {243, 163}, {244, 243},
    {245, 245}, {247, 187}, {249, 183}, {251, 214},
};

uint8_t gOemToSymbol[256];
uint8_t gSymbolToOem[256];
std::once_flag gBuilt;

void BuildTables() {
    for (const auto &p : kPairs) {
        gOemToSymbol[p[0]] = p[1];
        gSymbolToOem[p[1]] = p[0];
    }
}

} // namespace

TCharMap::TCharMap() {
    std::call_once(gBuilt, BuildTables);
}

uint8_t TCharMap::OemToSymbol(uint8_t c) const {
    return gOemToSymbol[c];
}

uint8_t TCharMap::SymbolToOem(uint8_t c) const {
    return gSymbolToOem[c];
}
