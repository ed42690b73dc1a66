#include "ConversionStop.h"

#include "ui_context.h"

bool CConversionStop::Pump() {
    UiContext &ui = UiContext::Get();
    ui.PumpMessages();
    if (ui.QuitRequested() && !m_quit) {
        // The program is closing: the conversion halts, and the quit is handed on after it.
        m_quit = true;
        m_quitCode = ui.QuitCode();
    }
    return !m_cancel && !m_quit;
}

void CConversionStop::HandOnQuit() const {
    if (m_quit && !UiContext::Get().QuitRequested())
        UiContext::Get().PostQuit(m_quitCode);
}
