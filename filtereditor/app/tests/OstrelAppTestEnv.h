// The fixture of the filter editor's window tests: the program started on
// filter files and ended with its main window, and finders for its documents
// and views.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../../tests/OstrelTestEnv.h"
#include "OstrelApp.h"
#include "OstrelViews.h"

namespace ostreltest {

class OstrelAppTest : public OstrelTest {
protected:
    void TearDown() override {
        if (app && app->m_pMainWnd && app->m_pMainWnd->IsWindow())
            app->m_pMainWnd->DestroyWindow();
        app.reset();
        OstrelTest::TearDown();
    }
    // Starts the program with `files` on its command line.
    bool StartApp(const std::vector<std::string> &files = {}) {
        app = std::make_unique<COstrelApp>();
        return app->Start(files);
    }
    // The open filter documents, in their template's order.
    std::vector<COstrelDoc *> Docs() const {
        std::vector<COstrelDoc *> docs;
        for (CDocTemplate *tpl : app->GetDocTemplates())
            for (CDocument *d : tpl->GetDocuments())
                docs.push_back(dynamic_cast<COstrelDoc *>(d));
        return docs;
    }
    template <class V> static V *ViewOf(COstrelDoc *doc) {
        for (CView *v : doc->GetViews())
            if (auto *view = DynamicDowncast<V>(v))
                return view;
        return nullptr;
    }
    // Has `page` read the document again, as on coming back to its tab; returns its grid.
    static COstrelGrid &ReloadedGrid(COstrelGridPage &page) {
        page.MarkStale();
        page.OnSetActive();
        return page.Grid();
    }
    std::unique_ptr<COstrelApp> app;
};

} // namespace ostreltest
