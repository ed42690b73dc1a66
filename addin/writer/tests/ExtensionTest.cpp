// The extension in a real office: installed with unopkg into a profile of the test's own,
// its menu read back from the office's configuration, and a document with temporary
// citations formatted by a command sent through Writer's dispatcher, with the real program
// on the test's bus.
#include "AddinPrefs.h"
#include "HeadlessWriter.h"
#include "RunCommandFixture.h"
#include "WriterConnection.h"
#include "WriterHost.h"
#include "WriterMenu.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/URLTransformer.hpp>

#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace penroost {
namespace {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using test::FieldLines;

rtl::OUString OU(const std::string &s) { return rtl::OUString::createFromAscii(s.c_str()); }
std::string Utf8(const rtl::OUString &s) { return rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8).getStr(); }

bool Installed(const char *program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Entries as the office's configuration holds them: "title url" per entry, "-" for a
// separator, a submenu's entries in brackets after its title, in order.
std::string ConfiguredEntries(const Reference<css::container::XNameAccess> &set) {
    std::vector<std::string> names;
    for (const rtl::OUString &n : set->getElementNames())
        names.push_back(Utf8(n));
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string &n : names) {
        Reference<css::container::XNameAccess> item(set->getByName(OU(n)), UNO_QUERY_THROW);
        rtl::OUString title, url;
        item->getByName(OU("URL")) >>= url;
        if (url == "private:separator") {
            out += "-; ";
            continue;
        }
        item->getByName(OU("Title")) >>= title;
        out += Utf8(title) + " " + Utf8(url);
        Reference<css::container::XNameAccess> submenu;
        if (item->hasByName(OU("Submenu")) && (item->getByName(OU("Submenu")) >>= submenu) && submenu.is() &&
            submenu->hasElements())
            out += "[" + ConfiguredEntries(submenu) + "]";
        out += "; ";
    }
    return out;
}

std::string Configured(const Reference<css::uno::XComponentContext> &context, const std::string &path) {
    auto provider = css::configuration::theDefaultProvider::get(context);
    css::beans::NamedValue node;
    node.Name = "nodepath";
    node.Value <<= OU("/org.openoffice.Office.Addons/AddonUI/" + path);
    css::uno::Sequence<css::uno::Any> args(1);
    args.getArray()[0] <<= node;
    return ConfiguredEntries(Reference<css::container::XNameAccess>(
        provider->createInstanceWithArguments(OU("com.sun.star.configuration.ConfigurationAccess"), args),
        UNO_QUERY_THROW));
}

// The same form for entries made from the ribbon.
std::string Expected(const std::vector<WriterMenuEntry> &entries) {
    std::string out;
    for (const WriterMenuEntry &e : entries) {
        if (e.Separator()) {
            out += "-; ";
            continue;
        }
        out += e.label + " " + (e.children.empty() ? e.Url() : "");
        if (!e.children.empty())
            out += "[" + Expected(e.children) + "]";
        out += "; ";
    }
    return out;
}

// unopkg installs for one user only when it is not run as root: as root it runs as the user
// nobody, on a profile that user owns (the office itself, run as root, uses it afterwards).
std::vector<std::string> UnopkgAdd(const std::string &profile, const std::string &oxt) {
    const std::string env = "-env:UserInstallation=file://" + profile;
    if (::geteuid() != 0)
        return {"/usr/bin/env", "unopkg", "add", env, oxt};
    constexpr uid_t kNobody = 65534;
    ::mkdir(profile.c_str(), 0755);
    if (::chown(profile.c_str(), kNobody, kNobody) != 0)
        ADD_FAILURE() << "cannot hand " << profile << " to nobody";
    return {"/usr/bin/env", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env", "HOME=" + profile,
            "unopkg", "add", env, oxt};
}

class ExtensionTest : public test::RunCommandTest {};

TEST_F(ExtensionTest, InstalledMenuFormatsTheOpenDocument) {
#ifdef VL_SANITIZE_BUILD
    GTEST_SKIP() << "the extension's library is built with the sanitizer, which a plain office cannot load";
#endif
    if (!Installed("soffice") || !Installed("unopkg"))
        GTEST_SKIP() << "LibreOffice (soffice and unopkg) is not installed";
    // The add-in in the office serves this product; the office reads the same settings.
    ASSERT_TRUE(SetActiveApplication(2));
    // The profile lies where the user nobody can reach it (the test's own folder is private).
    char folder[] = "/tmp/penroost-oxt-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    struct Remove {
        std::string path;
        ~Remove() { std::filesystem::remove_all(path); }
    } removeFolder{folder};
    ::chmod(folder, 0755);
    const std::string profile = std::string(folder) + "/profile";
    {
        TestProcess unopkg;
        ASSERT_TRUE(unopkg.Start(UnopkgAdd(profile, PENROOST_OXT), root + "/unopkg.log"));
        ASSERT_EQ(unopkg.WaitExit(180000), 0) << unopkg.Log();
    }
    // No screen for the office: the add-in's dialogs stay off screen too.
    vltest::ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), qpa("QT_QPA_PLATFORM", nullptr);
    vltest::HeadlessWriter office;
    const std::string officeLog = root + "/soffice.log";
    ASSERT_TRUE(office.Start(profile, 90, officeLog)) << "Writer did not start";
    std::unique_ptr<wordproc::writer::WriterConnection> conn;
    for (int i = 0; i < 50 && !conn; ++i) { // the port opens a moment before the office answers
        try {
            conn = std::make_unique<wordproc::writer::WriterConnection>("127.0.0.1", office.Port());
        } catch (const std::exception &) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    ASSERT_TRUE(conn) << "Writer did not answer";

    // The menu and toolbar hold the ribbon's commands in the ribbon's order, with its labels.
    RibbonDefinition ribbon;
    std::string error;
    ASSERT_TRUE(ParseRibbon(BuiltinRibbonXml(), ribbon, error)) << error;
    const std::string menu = Configured(conn->Remote(), "OfficeMenuBar/vnd.vellicor.penroost.menu/Submenu");
    EXPECT_EQ(menu, Expected(WriterMenuFromRibbon(ribbon, 2)));
    EXPECT_NE(menu.find("Convert Citations and Bibliography [Convert to ~Unformatted Citations "
                        "vnd.vellicor.penroost:VLUnformatCitations; "),
              std::string::npos)
        << menu;
    EXPECT_EQ(Configured(conn->Remote(), "OfficeToolBar/vnd.vellicor.penroost.toolbar"),
              Expected(WriterToolbarFromRibbon(ribbon, 2)));

    // A document with temporary citations, open in Writer, formatted through the menu's command.
    css::uno::Sequence<css::beans::PropertyValue> none;
    Reference<css::frame::XModel> model(
        conn->Desktop()->loadComponentFromURL(OU("file://" + input), OU("_blank"), 0, none), UNO_QUERY_THROW);
    Reference<css::frame::XDispatchProvider> frame(model->getCurrentController()->getFrame(), UNO_QUERY_THROW);
    // The office loads the extension's component and finds its handler for the scheme.
    std::string loadError;
    try {
        if (!conn->Create("vnd.vellicor.penroost.Handler").is())
            loadError = "no instance";
    } catch (const css::uno::Exception &e) {
        loadError = Utf8(e.Message);
    }
    ASSERT_EQ(loadError, "") << test::ReadText(officeLog);
    css::util::URL url;
    url.Complete = OU(std::string(kWriterCommandScheme) + "VLFormatBibliography");
    css::util::URLTransformer::create(conn->Remote())->parseStrict(url);
    ASSERT_TRUE(frame->queryDispatch(url, OU("_self"), 0).is()) << "no handler for " << Utf8(url.Complete);
    auto helper = css::frame::DispatchHelper::create(conn->Remote());
    helper->executeDispatch(frame, OU(std::string(kWriterCommandScheme) + "VLFormatBibliography"), OU("_self"), 0,
                            none);

    // Saved through the host, as a person's save as `.docx` would carry it.
    auto writer = wordproc::ConnectWriterApplication("127.0.0.1", office.Port(), true);
    std::shared_ptr<wordproc::Document> doc;
    auto docs = writer->GetDocuments();
    for (int i = 1; i <= docs->Count() && !doc; ++i)
        if (vlcom::Utf16ToUtf8(docs->Item(i)->FullName()) == input)
            doc = docs->Item(i);
    ASSERT_TRUE(doc) << "the document is no longer open in Writer";
    const std::string output = root + "/formatted in writer.docx";
    doc->SaveAs(output);
    std::string listing;
    ASSERT_EQ(Run({"doc", "list", output}, listing), 0) << listing;
    const std::string fields = FieldLines(listing);
    EXPECT_NE(fields.find("citation 1 author \"Smith"), std::string::npos)
        << listing << test::ReadText(officeLog) << program.Log();
    EXPECT_NE(fields.find("bibliography"), std::string::npos) << listing;

    // A URL that names no command of the ribbon runs nothing and the document stays.
    helper->executeDispatch(frame, OU(std::string(kWriterCommandScheme) + "DllUnregisterServer"), OU("_self"), 0,
                            none);
    EXPECT_TRUE(writer->IsObjectValid(*doc));
    EXPECT_NE(test::ReadText(officeLog).find("DllUnregisterServer is no command of the add-in"), std::string::npos)
        << test::ReadText(officeLog);

    // Saved by Writer itself as a person would (not through the host): the add-in hears the
    // save and the file carries the same citation fields, their data included.
    const std::string ownSave = root + "/saved by writer.docx";
    css::uno::Sequence<css::beans::PropertyValue> filter(1);
    filter.getArray()[0].Name = "FilterName";
    filter.getArray()[0].Value <<= OU("MS Word 2007 XML");
    Reference<css::frame::XStorable>(model, UNO_QUERY_THROW)->storeAsURL(OU("file://" + ownSave), filter);
    // The event reaches the add-in on the office's main thread: a command sent after it runs
    // there after it.
    helper->executeDispatch(frame, OU(std::string(kWriterCommandScheme) + "DllUnregisterServer"), OU("_self"), 0,
                            none);
    std::string ownListing;
    ASSERT_EQ(Run({"doc", "list", ownSave}, ownListing), 0) << ownListing;
    EXPECT_EQ(ownListing, listing);
    Reference<css::lang::XComponent>(model, UNO_QUERY_THROW)->dispose();
}

} // namespace
} // namespace penroost
