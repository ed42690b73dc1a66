// The desktop's clipboard through Qt: every source the program puts on its clipboard
// is offered to other programs as text/plain, text/rtf and text/html beside the
// program's own formats, and what another program copied is read back as a source.
#include "ui_qt_clipboard.h"

#include "ui_qt_text.h"

#include "ui_context.h"
#include "ui_dataobject.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QStringList>
#include <cctype>

namespace {

// The MIME type of a format that has no common name: the program's own prefix and
// the format's name.
const char kOwnPrefix[] = "application/x-vellicor-";

QString OwnMimeType(const std::string &name) {
    QString type = QString::fromLatin1(kOwnPrefix);
    for (char c : name)
        type += std::isalnum(static_cast<unsigned char>(c)) ? QChar::fromLatin1(c) : QChar('-');
    return type.toLower();
}

UINT RtfFormat() {
    return RegisterClipboardFormat(CF_RTF_NAME);
}
UINT HtmlFormat() {
    return RegisterClipboardFormat("HTML Format");
}

QByteArray Bytes(const UiBytes &data) {
    return QByteArray(reinterpret_cast<const char *>(data.data()), static_cast<qsizetype>(data.size()));
}
UiBytes FromBytes(const QByteArray &data) {
    return UiBytes(data.begin(), data.end());
}

class QtSystemClipboard : public UiSystemClipboard {
public:
    QtSystemClipboard() {
        // Another program's data is converted once per change of the clipboard, not at
        // every look of the menus' update rules.
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            QObject::connect(clipboard, &QClipboard::dataChanged, &m_context, [this] { m_foreign.reset(); });
    }

    void Publish(const std::shared_ptr<COleDataSource> &source) override {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard || !source)
            return;
        QMimeData *mime = UiQtMimeFromSource(*source);
        m_published = mime;
        m_foreign.reset();
        clipboard->setMimeData(mime);
    }

    std::shared_ptr<COleDataSource> Foreign() override {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard || clipboard->ownsClipboard())
            return nullptr;
        const QMimeData *mime = clipboard->mimeData();
        // Without a desktop (the offscreen platform) the clipboard never says who owns
        // it: the data published last is still the program's own.
        if (!mime || mime == m_published || mime->formats().isEmpty())
            return nullptr;
        if (!m_foreign)
            m_foreign = UiQtSourceFromMime(*mime);
        return m_foreign;
    }

private:
    const QMimeData *m_published = nullptr; // owned by the clipboard
    std::shared_ptr<COleDataSource> m_foreign;
    QObject m_context; // ends the connection with this object
};

} // namespace

// The program's formats as MIME data; the program's own formats keep their bytes.
QMimeData *UiQtMimeFromSource(COleDataSource &source) {
    auto *mime = new QMimeData;
    for (UINT format : source.GetFormats()) {
        std::optional<UiBytes> data = source.GetData(format);
        if (!data)
            continue;
        if (format == CF_TEXT) {
            mime->setText(UiQtFromCp1252Lines(BytesToText(*data)));
        } else if (format == RtfFormat()) {
            QByteArray rtf = Bytes(*data);
            if (rtf.endsWith('\0'))
                rtf.chop(1);
            mime->setData("text/rtf", rtf);
            mime->setData("application/rtf", rtf);
        } else if (format == HtmlFormat()) {
            mime->setHtml(UiQtFromCp1252(BytesToText(*data)));
        } else {
            mime->setData(OwnMimeType(GetClipboardFormatName(format)), Bytes(*data));
        }
    }
    return mime;
}

// Another program's data as a source: its text, rich text and HTML, and the
// program's own formats when another copy of it put them there.
std::shared_ptr<COleDataSource> UiQtSourceFromMime(const QMimeData &mime) {
    auto source = std::make_shared<COleDataSource>();
    if (mime.hasText())
        source->CacheText(CF_TEXT, UiQtToCp1252Lines(mime.text()));
    for (const char *type : {"text/rtf", "application/rtf", "text/richtext"})
        if (mime.hasFormat(type) && !source->HasFormat(RtfFormat())) {
            QByteArray rtf = mime.data(type);
            source->CacheText(RtfFormat(), std::string(rtf.constData(), static_cast<size_t>(rtf.size())));
        }
    if (mime.hasHtml())
        source->CacheText(HtmlFormat(), UiQtToCp1252(mime.html()));
    const QString prefix = QString::fromLatin1(kOwnPrefix);
    for (const QString &type : mime.formats()) {
        if (!type.startsWith(prefix))
            continue;
        // The registered format whose MIME type this is.
        for (UINT id = 0xC000; id < 0xC400; ++id) {
            std::string name = GetClipboardFormatName(id);
            if (name.empty())
                break;
            if (OwnMimeType(name) == type) {
                source->CacheData(id, FromBytes(mime.data(type)));
                break;
            }
        }
    }
    return source;
}

bool UiQtMimeHasOwnFormats(const QMimeData &mime) {
    const QString prefix = QString::fromLatin1(kOwnPrefix);
    for (const QString &type : mime.formats())
        if (type.startsWith(prefix))
            return true;
    return false;
}

void UiQtInstallClipboard() {
    UiContext::Get().Clipboard().SetSystem(std::make_unique<QtSystemClipboard>());
}
