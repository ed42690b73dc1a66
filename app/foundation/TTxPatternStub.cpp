// Temporary: compiles the pattern interfaces until the engine lands.
#include "TTxPatternLib.h"
// Gives the pattern classes and the pool functions bodies with fixed results, so no text is
// compiled or matched here. Matching and searching return false and leave their output arguments
// untouched, while both compile functions report kPatSyntax. Library lookups answer 0 or null, so
// a variable name resolves to no pattern. Nodes come straight from the global heap, which leaves
// the two pool functions nothing to release.
TTxParsing::~TTxParsing() = default;
TTxPatternNode::~TTxPatternNode() = default;
// Pairs with the operator delete below: both go to the global heap, and must change together.
void *TTxPatternNode::operator new(size_t size) {
    return ::operator new(size);
}
void TTxPatternNode::operator delete(void *p, size_t) {
    ::operator delete(p);
}
bool TLitCharNode::Match(TTxMatchState &, int, const TTxCont *) const {
    return false;
}
bool TAnyCharNode::Match(TTxMatchState &, int, const TTxCont *) const {
    return false;
}
bool TCharSetNode::Match(TTxMatchState &, int, const TTxCont *) const {
    return false;
}
TOrNode::~TOrNode() = default;
bool TOrNode::Match(TTxMatchState &, int, const TTxCont *) const {
    return false;
}
TClosureNode::~TClosureNode() = default;
bool TClosureNode::Match(TTxMatchState &, int, const TTxCont *) const {
    return false;
}
bool TPatVarNode::Match(TTxMatchState &, int, const TTxCont *) const {
    return false;
}
// The result of Compile is dropped, so construction itself reports no error.
TTxPattern::TTxPattern(const char *text, TTxPatternLib *lib) {
    Compile(text, lib);
}
TTxPattern::~TTxPattern() = default;
bool TTxPattern::Search(const char *, int, int, int *, int *, std::unique_ptr<TTxParsing> *) {
    return false;
}
bool TTxPattern::MatchAt(const char *, int, int, int *) {
    return false;
}
bool TTxPattern::MatchAtWithParse(const char *, int, int, std::unique_ptr<TTxParsing> *) {
    return false;
}
int TTxPattern::Compile(const char *, TTxPatternLib *) {
    return kPatSyntax;
}
void TTxPattern::Reset(size_t) {}
std::unique_ptr<char[]> TTxPattern::GetText() const {
    return nullptr;
}
int TTxPattern::DoCompile() {
    return kPatSyntax;
}
bool TTxPattern::MatchCore(const char *, int, int, int *, std::unique_ptr<TTxParsing> *) const {
    return false;
}
void FreePatternNodePool() {}
void FreeMatchFramePool() {}
int TTxPatternLib::AddPattern(const char *, std::unique_ptr<TTxPattern>) {
    return 0;
}
int TTxPatternLib::GetPatternID(const char *) const {
    return 0;
}
TTxPattern *TTxPatternLib::GetPattern(const char *) const {
    return nullptr;
}
TTxPattern *TTxPatternLib::GetPatternByID(int) const {
    return nullptr;
}
// Either output may be null; one that is given is set to 0, and the library and text are not used.
void LoadPatternLibrary(TTxPatternLib *, const char *, int, int, int *e, int *l) {
    if (e)
        *e = 0;
    if (l)
        *l = 0;
}
