// figure_preview: the figure search dialog's image preview on screen, for looking at it by
// eye and for the on-screen test: a window holding the preview of one image file (or none),
// which follows the window's size. Closing the window ends it.
//   figure_preview [IMAGE]
#include "ImagePreviewCtrl.h"
#include "ui_context.h"
#include "ui_qt_backend.h"

#include <cstdio>

namespace {

// The top-level window: the preview fills its client area.
class PreviewFrame : public CWnd {
public:
    penroost::CImagePreviewCtrl preview;

protected:
    void OnSize(UINT type, int cx, int cy) override {
        CWnd::OnSize(type, cx, cy);
        if (preview.IsWindow())
            preview.MoveWindow(CRect{0, 0, cx, cy});
    }
    void PostNcDestroy() override { UiContext::Get().PostQuit(0); }
};

} // namespace

int main(int argc, char **argv) {
    if (!UiInstallScreenBackend(argc, argv)) {
        std::fprintf(stderr, "figure_preview: no screen\n");
        return 2;
    }
    PreviewFrame frame;
    if (!frame.CreateEx(0, "FigurePreviewFrame", "Figure preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        CRect{100, 100, 420, 340}, nullptr, 0))
        return 1;
    CRect client{};
    frame.GetClientRect(&client);
    frame.preview.Create(penroost::CImagePreviewCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, client, &frame, 1);
    if (argc > 1)
        frame.preview.SetImage(argv[1]);
    UiContext &ui = UiContext::Get();
    while (!ui.QuitRequested())
        ui.Backend().WaitForWork();
    return 0;
}
