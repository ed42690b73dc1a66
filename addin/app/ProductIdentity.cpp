/*
 * Selects strings, identifiers and server factories by the library product in use. Active reads
 * the preference and normalises it to a row of kProducts, from which the factory, name, prefix and
 * class identifier come. Message ids and command texts have tables of their own, and the command
 * table uses the same product number as its column. Nothing is cached, so two calls around a
 * preference change can answer for different products.
 */
#include "ProductIdentity.h"

#include "AddinUtility.h"
#include "VLServerWrapper.h"
#include "WTServer.h"

#include <iterator>

namespace penroost {

namespace {

struct Product {
    ServerFactory factory;
    const char16_t *displayName;
    const char16_t *prefix;
    const char *clsid;
};

// Indexed by the normalised "Active Application". The web edition's class identifier is
// IUnknown's, which no running program registers, so a lookup for it finds nothing.
const Product kProducts[] = {
    {&CreateWTServer, u"Quiverly X2", u"QV.", "{67420206-A6E2-420F-AC2D-19BDFF6D7167}"},
    {&CreateQVWebServer, u"Quiverly Web", u"QVW.", "{00000000-0000-0000-C000-000000000046}"},
    {&CreateVLServerWrapper, u"Vellicor 12", u"VL.", "{67420206-A6E2-420F-AC2D-19BDFF6D7169}"},
};

const Product &Active() {
    // Normalising keeps the index within the three rows; a stored 7, for example, selects row 0.
    // The order of kProducts must therefore match the product constants.
    return kProducts[NormalizedProduct(GetActiveApplication())];
}

struct Replacement {
    unsigned id, replacement;
};
// These pairs apply only while this product is active: 22041 then becomes 289, and for the other
// two products it stays 22041.
constexpr Replacement kReplacements[] = {{22041, 289}, {22045, 290}, {22048, 291},
                                         {22053, 293}, {25006, 294}, {22003, 295}};

// Command key -> string id per product (sibling, web edition, this product); 0: none.
struct CommandRow {
    int key;
    unsigned ids[3];
};
// The columns follow the order of kProducts. Key 4 has 0 in the web column, so GetCommandString(4)
// is empty for the web edition but loads string 259 for this product. Key 269 has a text for this
// product alone.
constexpr CommandRow kCommandRows[] = {
    {1, {1, 16, 256}},   {2, {2, 18, 257}},   {3, {3, 17, 258}},   {4, {4, 0, 259}},    {5, {5, 19, 260}},
    {6, {6, 0, 261}},    {7, {7, 0, 262}},    {8, {8, 22, 263}},   {9, {9, 23, 264}},   {10, {10, 24, 265}},
    {11, {11, 0, 0}},    {12, {12, 0, 0}},    {13, {13, 25, 266}}, {14, {14, 26, 267}}, {15, {15, 0, 268}},
    {32, {32, 33, 270}}, {34, {34, 35, 271}}, {36, {36, 37, 272}}, {38, {38, 39, 273}}, {269, {0, 0, 269}},
};

} // namespace

ServerFactory SiblingServerFactory() {
    return kProducts[kSiblingDesktop].factory;
}
ServerFactory WebServerFactory() {
    return kProducts[kSiblingWeb].factory;
}
ServerFactory ThisProductServerFactory() {
    return kProducts[kThisProduct].factory;
}

int32_t NormalizedProduct(int32_t value) {
    return value == kSiblingWeb || value == kThisProduct ? value : kSiblingDesktop;
}

ServerFactory GetActiveServerFactory() {
    return Active().factory;
}

bool IsWebEditionActive() {
    // Comparing factories identifies the product because each row of kProducts has a different
    // one.
    return GetActiveServerFactory() == WebServerFactory();
}

std::u16string GetProductDisplayName() {
    return Active().displayName;
}

std::u16string GetFieldPrefix() {
    return Active().prefix;
}

vlcom::Guid GetLibraryProgramClsid() {
    vlcom::Guid id;
    vlcom::Guid::Parse(Active().clsid, id);
    return id;
}

unsigned MapStringIdForProduct(unsigned id) {
    if (GetActiveServerFactory() != ThisProductServerFactory())
        return id;
    for (const Replacement &r : kReplacements)
        if (r.id == id)
            return r.replacement;
    return id;
}

std::u16string LoadProductString(unsigned id) {
    return LoadResourceString(MapStringIdForProduct(id));
}

std::u16string GetCommandString(int commandKey) {
    for (const CommandRow &row : kCommandRows) {
        if (row.key != commandKey)
            continue;
        // The stored preference can hold any number, so it is normalised before it serves as a
        // column index.
        const unsigned id = row.ids[NormalizedProduct(GetActiveApplication())];
        return id == 0 ? std::u16string() : LoadResourceString(id);
    }
    return {};
}

} // namespace penroost
