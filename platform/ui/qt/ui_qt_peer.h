// The Qt side of one window: UiQtPeer holds the widget that draws a window of the
// layer, mirrors the window's state into it when the layer reports a change, and
// turns a person's input on the widget into the layer's own operations (the ones
// tests call), so that windows behave the same on screen and headless.
//
// Ownership: a peer owns its widget; the widget is hidden at once and deleted by Qt's
// event loop (deleteLater), because a window may be destroyed from inside one of its
// own widget's signals. Connections use the peer's hook object as context, so none
// reaches a peer that is gone. Thread: user-interface thread.
#pragma once

#include "ui_backend.h"
#include "ui_types.h"

#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

class CWnd;

// Forwards the events of a widget to its peer.
class UiQtHook : public QObject {
public:
    std::function<bool(QEvent *)> filter;
    bool eventFilter(QObject *, QEvent *e) override { return filter ? filter(e) : false; }
};

class UiQtPeer : public UiPeer {
public:
    UiQtPeer(CWnd &wnd, QWidget *widget);
    ~UiQtPeer() override;

    void Update(UiPeerChange change) override;
    // Mirrors the whole state once, after the peer was placed in its parent.
    void SyncAll();

    CWnd &Wnd() const { return m_wnd; }
    QWidget *Widget() const { return m_widget; }
    // Where the widgets of child windows go.
    virtual QWidget *Container() { return m_widget; }
    // Places a child window's widget; frames put bars, child frames and views in
    // their places, other windows put children at their rectangles.
    virtual void AdoptChild(UiQtPeer &child);
    // Whether the window still lives (a Qt signal may come after it died).
    bool Alive() const;
    // Layer pixels to screen pixels: dialogs are laid out in dialog units, which the
    // layer measures with fixed metrics and the screen with the dialog font's.
    QPointF Scale() const;
    QRect ToScreen(const CRect &r) const;
    CRect FromScreen(const QRect &r) const;
    // Whether the widget follows the layer's rectangle (false when Qt lays it out).
    bool m_placed = true;

    static UiQtPeer *Of(const CWnd *wnd);
    // The peer whose widget this is, or null (widgets Qt made inside a peer's widget
    // have none).
    static UiQtPeer *OfWidget(const QWidget *widget);

protected:
    virtual void OnText();
    virtual void OnContent() {}
    virtual void OnStyle();
    // The window's large and small icons, from their image sources.
    void ShowWindowIcon();
    virtual void OnGeometry();
    virtual void OnVisibility();
    virtual void OnEnabled();
    virtual void OnFocus();
    // Puts the widget in the Tab order where the window stands among its siblings.
    virtual void OnOrder();
    // Events of the widget; true stops the event.
    virtual bool OnEvent(QEvent *e);
    // Runs a person's input against the window when it still lives, outside of the
    // mirroring guard.
    void FromUser(const std::function<void()> &fn);
    // Gives the window the minimized, maximized or normal state its widget has.
    void FollowState();
    // The window's rectangle in its parent's client coordinates (screen coordinates
    // for a top-level window).
    CRect PlacedRect() const;
    QObject *Ctx() const { return m_hook.get(); }
    bool IsTopLevel() const;

    CWnd &m_wnd;
    HWND m_hwnd;
    QPointer<QWidget> m_widget;
    const QWidget *m_key; // the widget this peer was made with, as registered
    std::unique_ptr<UiQtHook> m_hook;
    bool m_updating = false; // set while the layer's state is copied into Qt
    // Set when the peer goes: the window object may already be partly destroyed (a
    // grid's model goes before its window part), so nothing may reach it any more.
    bool m_dying = false;
};

// Creation of the peers of each family of windows; null when the window is not one
// of that family.
std::unique_ptr<UiQtPeer> UiQtCreateFramePeer(CWnd &wnd);
std::unique_ptr<UiQtPeer> UiQtCreateDialogPeer(CWnd &wnd);
std::unique_ptr<UiQtPeer> UiQtCreateControlPeer(CWnd &wnd);
std::unique_ptr<UiQtPeer> UiQtCreateRichEditPeer(CWnd &wnd);
std::unique_ptr<UiQtPeer> UiQtCreateGridPeer(CWnd &wnd);
// The owner-data list view (rows asked for as they come into view).
std::unique_ptr<UiQtPeer> UiQtCreateOwnerDataPeer(CWnd &wnd);
// A plain widget for any other window (splitters, custom windows).
std::unique_ptr<UiQtPeer> UiQtCreatePlainPeer(CWnd &wnd);
// A Qt key press as the layer's virtual key and modifiers (UI_MOD_...); false for
// keys the layer has no code for.
bool UiQtTranslateKey(const class QKeyEvent &e, UINT &vk, UINT &mods);

// The lock keys whose lights the status bar shows; whether one is on now (false where
// the screen cannot tell, as off the X window system).
enum class UiQtLockKey { Caps, Num, Scroll };
bool UiQtLockKeyOn(UiQtLockKey key);
// The font of the program's windows: the largest plain sans face that is no wider
// and no taller than the layer's dialog base units, so that texts fit the controls
// the templates and the windows' code sized for those units.
// The decoded image an image source names (ui_picture.h); null when there is none.
QPixmap UiQtImage(const std::string &source);
QFont UiQtFittingFont();
// The font a dialog of this point size is drawn with.
QFont UiQtDialogFont(int pointSize);
