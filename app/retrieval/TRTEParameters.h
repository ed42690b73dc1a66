// Search parameters: the numbered lines of one search (TRTERetrievalParamType) and the
// parser of a line's text (CRTEParseParameter). A line names a field group (kind 1) or a
// generic field (kind 2), carries its text, its connector (1 AND, 2 OR, 3 NOT) and the
// earlier line it is combined with. Its text is one plain term, or terms in braces joined
// by the connector words AND, OR and NOT; "*" is a wildcard in indexed lines and "\"
// makes the next character literal.
//
// Contract:
// - Codes: rte::kIncompleteParameter (kind 1, code 13), kNoSuchLine (no line, or a line
//   number outside 1..15), kSyntaxError, kTooManyElements (more than 49 terms),
//   kNoFirstElement / kNoNextElement.
// - The tree owns its nodes. User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TRTETerm.h"
#include "database/access/RTECodes.h"

namespace rte {
constexpr int kAnd = 1, kOr = 2, kNot = 3;
constexpr int kKindGroup = 1, kKindField = 2;
constexpr int kMaxLines = 15;
constexpr int kMaxElements = 49;
} // namespace rte

struct CRTESubParamInfo {
    int connector = rte::kOr;
    TRTETerm term;
};

class CRTEParseParameter {
public:
    // Parses a line's text; true when it parsed without error. A styled text is read
    // as its plain text.
    bool Parse(const std::string &text, bool wildcards);
    bool HasSubParameters() const { return fElements.size() > 1; }
    int GetFirstElement(TRTETerm &term);
    int GetNextElement(int &connector, TRTETerm &term);
    void ReplaceCurrentElement(int connector, const TRTETerm &term);
    int AppendElement(int connector, const TRTETerm &term);
    // The display text of the whole line.
    void GetLineText(std::string &out) const;

    int GetError() const { return fError; }
    int GetErrorStart() const { return fErrorStart; }
    int GetErrorEnd() const { return fErrorEnd; }
    const std::vector<CRTESubParamInfo> &Elements() const { return fElements; }
    const std::string &PlainText() const { return fPlain; }

private:
    void SetError(int code, size_t start, size_t end);
    bool Append(int connector, TRTETerm term);
    size_t ParsePlain(size_t first);

    std::string fPlain;
    std::vector<CRTESubParamInfo> fElements;
    int fIndex = -1;
    int fError = 0;
    int fErrorStart = -1;
    int fErrorEnd = -1;
    bool fWildcards = false;
};

class TRTEParameterNode {
public:
    enum Type { kSingle = 1, kList = 2 };
    virtual ~TRTEParameterNode() = default;
    virtual void Reset();

    int type = 0;
    uint8_t operand = 0;
    int connector = rte::kOr;
    int kind = 0;
    uint8_t code = 0;
    uint8_t line = 0;
    int operationCreated = 0;
    int evaluated = 0;
    int enabled = 1;
};

// A line with a single term.
class TRTEPParamType : public TRTEParameterNode {
public:
    TRTEPParamType() { TRTEPParamType::Reset(); }
    void Reset() override;
    TRTETerm term;
};

// A line with several terms joined by connectors; the first term's connector is OR.
class TRTEPSubParamType : public TRTEParameterNode {
public:
    TRTEPSubParamType() { TRTEPSubParamType::Reset(); }
    void Reset() override;
    std::vector<CRTESubParamInfo> elements;
};

class TRTERetrievalParamType {
public:
    TRTERetrievalParamType() = default;
    virtual ~TRTERetrievalParamType() = default;

    int AddParameter(int operand, int connector, int kind, int code, const std::string &text, int line);
    // Stores the node under its line number, replacing that line only.
    virtual void SetLine(std::unique_ptr<TRTEParameterNode> node);
    virtual void RemoveLine(int line);
    void ClearAll();
    int Lookup(int line, TRTEParameterNode *&node) const;
    TRTEParameterNode *Find(int line) const;
    void MarkEvaluated(int line);
    void ResetFlagsFrom(int line);
    int Count() const { return int(fLines.size()); }
    // The highest line number stored; 0 when empty.
    int LastLine() const { return fLines.empty() ? 0 : fLines.rbegin()->first; }
    CRTEParseParameter &Parser() { return fParser; }
    const std::map<int, std::unique_ptr<TRTEParameterNode>> &Lines() const { return fLines; }

private:
    std::map<int, std::unique_ptr<TRTEParameterNode>> fLines;
    CRTEParseParameter fParser;
};
