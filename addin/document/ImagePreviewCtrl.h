// The preview of the figure selected in the figure search dialog: the picture stretched
// over the window when it is at least as large in both directions, else centred at its own
// size, and "No preview available." while there is nothing to show.
#pragma once

#include "ImageSource.h"
#include "ui_window.h"

#include <memory>
#include <string>

namespace penroost {

class CImagePreviewCtrl : public CWnd {
public:
    static constexpr const char *kClassName = "CImagePreviewCtrl";

    CImagePreviewCtrl();
    ~CImagePreviewCtrl() override;

    // Loads the file; the window shows it at its next paint.
    void SetImage(const std::string &fileName);
    void Paint(CDC &dc);
    void Clear(CDC &dc);
    // Stretch (true, the rectangle unchanged) or the position to draw at the image's own
    // size (false; the rectangle's left and top, its right and bottom 0).
    bool FitImageRect(CRect &rect);
    bool HasImage() const { return m_hasImage; }

    // What the last paint showed: " preview=none", or " preview=stretched|own drawn=X,Y WxH".
    void DumpState(std::string &out) const override;

protected:
    void OnPaint(CDC *dc) override { Paint(*dc); }
    void OnSize(UINT type, int cx, int cy) override;

private:
    std::unique_ptr<CImageSession> m_session;
    std::unique_ptr<CImageSource> m_source;
    bool m_hasImage = false;
    std::string m_painted = " preview=none"; // for DumpState
};

} // namespace penroost
