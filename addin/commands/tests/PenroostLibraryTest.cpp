// libpenroost.so as the word processor uses it: loaded by file name, its commands looked
// up by name and called.
#include "CommandTable.h"
#include "CommandsFixture.h"
#include "VlLibrary.h"

using namespace penroost;

namespace {

TEST_F(CommandsTest, LibraryExportsEveryCommandAndRunsItThroughTheDispatcher) {
    std::string error;
    void *library = vl::os::LoadSharedLibrary(PENROOST_SO, &error);
    ASSERT_TRUE(library) << error;
    for (const CommandExport &e : CommandExports())
        EXPECT_TRUE(vl::os::FindSymbol(library, e.name)) << e.name;
    // The library's inner parts are not visible.
    EXPECT_FALSE(
        vl::os::FindSymbol(library, "_ZN8penroost15DispatchCommandEPFPNS_2WT7IServerEvERKSt8functionIFvvEE"));

    using Export = int (*)();
    auto help = reinterpret_cast<Export>(vl::os::FindSymbol(library, "VLHelp"));
    ASSERT_TRUE(help);
    // Whatever the command shows (here: the library program cannot be reached), it shows once,
    // through the dispatcher, captioned by the application object.
    prompts->ExpectMessageBox("", IDOK);
    help();
    EXPECT_EQ(prompts->LastMessageBox().caption, "Quiverly X2");
    vl::os::UnloadSharedLibrary(library);
}

} // namespace
