// libFuzzer target: any bytes as RTF, read from a string through the reader's hooks
// and as a direct source; the parse must end with a result code and never touch
// memory outside the input. Seeds: fuzz/seeds/.
#include <cstdint>
#include <string>

#include "RTFParse.h"

namespace {
class Sink : public RTFParse {
public:
    explicit Sink(const std::string &text, bool direct) : fText(text) {
        if (direct)
            SetDirectSource(fText.c_str());
    }
    int GetChar() override { return fPos < fText.size() ? static_cast<unsigned char>(fText[fPos++]) : 0; }
    void UngetChar() override {
        if (fPos > 0)
            --fPos;
    }
    void PutChar(int ch) override { fCount += ch != 0; }

private:
    std::string fText;
    size_t fPos = 0;
    size_t fCount = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string input(reinterpret_cast<const char *>(data), size);
    for (bool direct : {false, true}) {
        Sink sink(input, direct);
        sink.Parse();
    }
    return 0;
}
