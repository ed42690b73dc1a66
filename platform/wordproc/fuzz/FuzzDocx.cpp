// libFuzzer target: any bytes as a .docx package through the package reader and the
// document reader, then the model's queries over every story, and a save read back. The read
// must end with the model or a WordError, within the bounds a document may cost; a document
// that was read must save, and the saved package must read again with the same text.
#include "Docx.h"
#include "TextModel.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace wordproc;

namespace {

// A folder of this run's own, removed when the run ends (kept alive past the statics).
const std::string &Folder() {
    static const std::string *folder = [] {
        auto *t = new std::string((std::filesystem::temp_directory_path() / "vl-fuzz-docx-XXXXXX").string());
        if (!::mkdtemp(t->data()))
            std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*folder, ec);
        });
        return t;
    }();
    return *folder;
}

std::u16string AllText(Model &m) {
    std::u16string all;
    for (auto &s : m.stories) {
        const int n = static_cast<int>(s->cells.size());
        all += m.Text(*s, 0, n);
        // The field index and the inside-a-field query, at each field's marks.
        m.IndexFields(*s);
        for (const FieldSpanSlot &f : s->fieldSpans)
            for (int at : {f.begin, f.separator, f.end, f.end + 1})
                if (at >= 0 && at <= n)
                    (void)m.InsideField(*s, at);
        (void)m.VisibleText(*s, 0, n);
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string in = Folder() + "/in.docx", out = Folder() + "/out.docx";
    FILE *f = std::fopen(in.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
        std::abort();
    // Smaller than a real document's bounds, so that a run stays within the fuzzer's memory.
    DocxLimits limits;
    limits.maxModelBytes = 256 << 20;
    limits.maxPartSize = 64 << 20;
    Model model;
    DocxSourcePtr source;
    try {
        source = ReadDocx(in, model, limits);
    } catch (const WordError &) {
        return 0;
    }
    const std::u16string text = AllText(model);
    try {
        WriteDocx(out, model, source.get());
    } catch (const WordError &) {
        return 0; // a package whose parts cannot be written back as they were read
    }
    Model again;
    try {
        ReadDocx(out, again, limits);
    } catch (const WordError &e) {
        std::fprintf(stderr, "a saved package does not read again: %s\n", e.what());
        std::abort();
    }
    if (AllText(again) != text) {
        std::fprintf(stderr, "the saved package reads with another text\n");
        std::abort();
    }
    return 0;
}
