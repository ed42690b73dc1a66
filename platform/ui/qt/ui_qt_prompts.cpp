// Message boxes, file choosers, the print dialog and popup menus answered by a
// person through Qt's dialogs.
#include "ui_qt_prompts.h"

#include "ui_qt_peer.h"
#include "ui_qt_print.h"
#include "ui_qt_printsetup.h"
#include "ui_qt_richtext.h"
#include "ui_qt_text.h"

#include "ui_context.h"
#include "ui_dialog.h"
#include "ui_menu.h"
#include "ui_rtf.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextEdit>

namespace {

// The window a prompt stands over. An owner that a modal dialog has disabled would disable
// a prompt made its Qt child, so the prompt goes over the modal dialog instead.
QWidget *OwnerWidget(HWND owner) {
    // A handle without a peer falls through to the active window below. window() climbs from the
    // peer's widget to its top-level window, so a prompt owned by a single control stands over the
    // whole dialog or frame that holds it.
    if (UiQtPeer *p = UiQtPeer::Of(UiContext::Get().FromHandle(owner))) {
        QWidget *window = p->Widget()->window();
        // With no modal widget active, the disabled window itself is still returned, so the caller
        // keeps a parent to stack the prompt over.
        if (!window->isEnabled())
            if (QWidget *modal = QApplication::activeModalWidget())
                return modal;
        return window;
    }
    return QApplication::activeWindow();
}

// Copies a layer menu into a Qt one, calling itself for each submenu. Only plain items get their
// command id stored; TrackMenu reads it back from the chosen action.
void FillPopup(QMenu &menu, const CMenu &src) {
    for (const CMenu::Item &item : src.Items()) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
        } else if (item.popup) {
            QMenu *sub = menu.addMenu(UiQtFromCp1252(item.text));
            FillPopup(*sub, *item.popup);
        } else {
            QAction *a = menu.addAction(UiQtFromCp1252(item.text));
            // The action's data is the sole link from the Qt action back to the layer's command
            // id; without it TrackMenu would answer 0 for this item.
            a->setData(item.id);
            // Either flag is enough to disable the item, and a disabled action cannot be picked,
            // so its id does not come back from the popup.
            a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            // Only an item that is already checked becomes checkable. Picking it toggles just the
            // temporary action; the source menu is const here and keeps its flag.
            a->setCheckable(item.flags & MF_CHECKED);
            a->setChecked(item.flags & MF_CHECKED);
        }
    }
}

// A read-only pane beside a file chooser's list that shows the request's preview of the
// selected file; folders and files without a preview leave it empty.
void AddPreviewPane(QFileDialog &dlg, const UiFileRequest &req) {
    // The pane needs the grid layout of Qt's own chooser, which is why ChooseFile sets
    // DontUseNativeDialog before calling this. Without a grid or a preview callback the dialog is
    // left as it is.
    auto *grid = qobject_cast<QGridLayout *>(dlg.layout());
    if (!grid || !req.preview)
        return;
    // The dialog is the pane's parent and deletes it, so nothing else has to.
    auto *pane = new QTextEdit(&dlg);
    pane->setObjectName(QStringLiteral("preview"));
    pane->setReadOnly(true);
    pane->setMinimumWidth(260);
    pane->setAccessibleName(QStringLiteral("Preview"));
    // columnCount() is one past the last column and the row span covers the full height: in a grid
    // of 3 columns and 4 rows the pane takes column 3 and rows 0 to 3.
    grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);
    dlg.resize(dlg.sizeHint().width() + 260, std::max(dlg.sizeHint().height(), 420));
    // The callback is copied into the lambda, which therefore does not depend on the request. The
    // pane is held as a plain pointer; it is also the context object of both connections below, so
    // they end when it is destroyed.
    auto show = [pane, preview = req.preview](const QString &path) {
        std::string text;
        // A folder or an empty path goes on with empty text instead of returning, so that the
        // previous file's preview is cleared.
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            try {
                text = preview(path.toLocal8Bit().toStdString());
            } catch (const std::exception &) {
                text.clear(); // a file that cannot be previewed shows nothing
            }
        }
        CHARFORMAT base{};
        UiRtfDocument rtf;
        // The callback may return RTF or plain text: what the RTF reader accepts is shown with its
        // formats, anything else as it stands.
        if (UiReadRtf(text, base, rtf)) {
            UiRichText model;
            model.Replace(0, 0, rtf.text, rtf.chars);
            UiQtFillDocument(*pane->document(), model);
        } else {
            pane->setPlainText(UiQtFromCp1252(text));
        }
    };
    QObject::connect(&dlg, &QFileDialog::currentChanged, pane, show);
    // A name typed into the chooser's name field is previewed too (typing selects no file).
    if (auto *name = dlg.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        QObject::connect(name, &QLineEdit::textEdited, pane, [&dlg, show](const QString &typed) {
            // A relative name is taken from the folder on show: "notes.rtf" typed while the
            // chooser shows /data becomes /data/notes.rtf.
            const QString path = QFileInfo(typed).isAbsolute() ? typed : dlg.directory().filePath(typed);
            // A half-typed name usually matches no file; without this test each keystroke would
            // blank the pane, since show clears it for such a path.
            if (QFileInfo(path).isFile())
                show(path);
        });
    // The file proposed to the dialog's constructor was selected before the connections above
    // existed, so it has to be shown by hand.
    if (const QStringList proposed = dlg.selectedFiles(); !proposed.isEmpty())
        show(proposed.front());
}

} // namespace

// Walks the filter as pairs of name and patterns. The example in the header splits into six parts;
// the fifth is empty and ends the loop, leaving two filters. An empty filter gives an empty
// string.
QString UiQtFileFilter(const std::string &filter) {
    QStringList parts = UiQtFromCp1252(filter).split(QChar('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        // Qt separates patterns by spaces, so "*.txt;*.rtf" becomes "*.txt *.rtf". It also takes
        // "*.*" literally, which would hide names without a dot, hence the "*" below.
        patterns.replace(QChar(';'), QChar(' '));
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        QString name = parts[i];
        int paren = name.indexOf(QChar('('));
        // "Text Files (*.txt)" is cut to "Text Files", because the patterns are added again below.
        // A name that begins with the parenthesis is kept whole, as cutting it would leave
        // nothing.
        if (paren > 0)
            name = name.left(paren).trimmed();
        out << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return out.join(QStringLiteral(";;"));
}

int UiQtPrompts::MessageBox(const UiMessageBoxRequest &req) {
    QMessageBox box(OwnerWidget(req.owner));
    box.setWindowTitle(UiQtFromCp1252(req.caption));
    box.setText(UiQtFromCp1252Lines(req.text));
    // The box's icon; other icon codes give none.
    static constexpr std::pair<UINT, QMessageBox::Icon> kIcons[] = {
        {MB_ICONERROR, QMessageBox::Critical},
        {MB_ICONQUESTION, QMessageBox::Question},
        {MB_ICONEXCLAMATION, QMessageBox::Warning},
        {MB_ICONINFORMATION, QMessageBox::Information},
    };
    for (const auto &[code, icon] : kIcons)
        if ((req.type & MB_ICONMASK) == code)
            box.setIcon(icon);
    struct Choice {
        int id;
        QMessageBox::StandardButton button;
    };
    // The order of the entries matters: the default-button bits of the request count along this
    // list, wherever the platform's style places the buttons on screen.
    std::vector<Choice> choices;
    switch (req.type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        choices = {{IDOK, QMessageBox::Ok}, {IDCANCEL, QMessageBox::Cancel}};
        break;
    case MB_ABORTRETRYIGNORE:
        choices = {
            {IDABORT, QMessageBox::Abort}, {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}};
        break;
    case MB_YESNOCANCEL:
        choices = {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}, {IDCANCEL, QMessageBox::Cancel}};
        break;
    case MB_YESNO:
        choices = {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}};
        break;
    case MB_RETRYCANCEL:
        choices = {{IDRETRY, QMessageBox::Retry}, {IDCANCEL, QMessageBox::Cancel}};
        break;
    // MB_OK and button types not listed above get a single OK.
    default:
        choices = {{IDOK, QMessageBox::Ok}};
        break;
    }
    for (const Choice &c : choices)
        box.addButton(c.button);
    // The default button's index sits in bits 8 to 11. MB_YESNO with MB_DEFBUTTON2 gives 0x100 >>
    // 8 = 1, which is No. An index past the last button leaves the default to Qt.
    size_t def = (req.type & MB_DEFMASK) >> 8;
    if (def < choices.size())
        box.setDefaultButton(choices[def].button);
    box.exec();
    // When no button was clicked this is NoButton, which matches no entry, so the loop falls
    // through to the default answer.
    QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const Choice &c : choices)
        if (c.button == pressed)
            return c.id;
    // Closed without a button: the answer a box of this type gives when nobody chooses.
    return DefaultMessageBoxAnswer(req.type);
}

UiFileAnswer UiQtPrompts::ChooseFile(const UiFileRequest &req) {
    QWidget *owner = OwnerWidget(req.owner);
    QString title = UiQtFromCp1252(req.title);
    QString dir = UiQtFromCp1252(req.initialDir);
    // Qt takes one path for both the folder and the proposed name: "/docs" and "a.txt" are passed
    // as "/docs/a.txt". With no folder the name goes alone.
    if (!req.fileName.empty())
        dir = dir.isEmpty() ? UiQtFromCp1252(req.fileName) : dir + QChar('/') + UiQtFromCp1252(req.fileName);
    QString filter = UiQtFileFilter(req.filter);
    UiFileAnswer answer;
    QStringList chosen;
    switch (req.kind) {
    case UiFileRequest::Folder:
        chosen << QFileDialog::getExistingDirectory(owner, title, dir);
        break;
    case UiFileRequest::Save: {
        QFileDialog dlg(owner, title, dir, filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        // The suffix is added to a typed name that has none. Saving uses a dialog object because
        // the static getSaveFileName takes no default suffix.
        dlg.setDefaultSuffix(UiQtFromCp1252(req.defaultExt));
        if (dlg.exec() == QDialog::Accepted)
            chosen = dlg.selectedFiles();
        break;
    }
    case UiFileRequest::Open:
        if (req.preview) {
            // Qt's own chooser, which takes a side pane (a desktop's chooser does not).
            QFileDialog dlg(owner, title, dir, filter);
            dlg.setOption(QFileDialog::DontUseNativeDialog);
            dlg.setFileMode(req.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
            AddPreviewPane(dlg, req);
            if (dlg.exec() == QDialog::Accepted)
                chosen = dlg.selectedFiles();
        } else if (req.multiSelect)
            chosen = QFileDialog::getOpenFileNames(owner, title, dir, filter);
        else
            chosen << QFileDialog::getOpenFileName(owner, title, dir, filter);
        break;
    }
    // The static choosers answer a cancel with an empty string, which has been put in the list by
    // now; dropping empty paths here is what turns a cancel into ok = false.
    for (const QString &path : chosen)
        if (!path.isEmpty())
            answer.paths.push_back(
                path.toLocal8Bit().toStdString()); // file names as the file system spells them
    answer.ok = !answer.paths.empty();
    return answer;
}

// Ends the dialog without showing it, so whoever started it sees a cancel; the template id in the
// log tells which dialog it was.
void UiQtPrompts::RunDialog(CDialog &dlg) {
    UiContext::Get().Log("dialog " + std::to_string(dlg.GetTemplateId()) +
                         " handed to the prompts; cancelled");
    dlg.EndDialog(IDCANCEL);
}

bool UiQtPrompts::ChoosePrinter(const std::string &docName) {
    // The dialog works on the current printer by reference, so an accepted choice is already in
    // place for the job that follows. The document name is set first and stays set even after a
    // cancel.
    QPrinter &printer = UiQtCurrentPrinter();
    printer.setDocName(UiQtFromCp1252(docName));
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    return dlg.exec() == QDialog::Accepted;
}

bool UiQtPrompts::PageSetup(UiPageSetup &setup) {
    return UiQtRunPageSetup(setup);
}

UINT UiQtPrompts::TrackMenu(const CMenu &menu, HWND owner) {
    QMenu popup(OwnerWidget(owner));
    FillPopup(popup, menu);
    // Blocks until an item is picked or the menu is dismissed. The actions belong to popup, so the
    // id has to be read before this function returns.
    QAction *chosen = popup.exec(QCursor::pos());
    // 0 means that nothing was chosen, so a command with the id 0 could not be told apart from a
    // dismissed menu.
    return chosen && chosen->data().isValid() ? chosen->data().toUInt() : 0;
}
