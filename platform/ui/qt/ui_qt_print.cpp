// Replays recorded drawing on a QPainter: on screen for views, on a QPrinter for
// print jobs (printer or PDF file).
#include "ui_qt_print.h"
#include "ui_qt_printsetup.h"

#include "ui_qt_text.h"

#include "ui_context.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <cmath>
#include <cstdlib>
#include <map>

const QPixmap *UiQtBitmap(UINT id) {
    // Decoded once per id; registered data that does not decode stays null.
    static std::map<UINT, std::pair<std::string, QPixmap>> cache;
    const std::string *data = UiFindBitmap(id);
    if (!data)
        return nullptr;
    auto &entry = cache[id];
    if (entry.first != *data) {
        entry.first = *data;
        entry.second = QPixmap();
        entry.second.loadFromData(reinterpret_cast<const uchar *>(data->data()),
                                  static_cast<uint>(data->size()));
    }
    return entry.second.isNull() ? nullptr : &entry.second;
}

namespace {
// The font recorded text is drawn in, at a scale of the layer's units.
QFont PrintFont(const UiFont &font, double scale) {
    QFont f(UiQtFromCp1252(font.face));
    f.setPixelSize(std::max(1, static_cast<int>(std::abs(font.height ? font.height : 16) * scale)));
    f.setBold(font.weight >= 600);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    return f;
}

// Widths as the replay draws them, so that lines laid out on the layer fit the page.
int MeasureText(const UiFont &font, const std::string &text) {
    if (text.empty())
        return 0;
    return static_cast<int>(
        std::ceil(QFontMetricsF(PrintFont(font, 1.0)).horizontalAdvance(UiQtFromCp1252(text))));
}
} // namespace

void UiQtPaintPage(QPainter &painter, const UiPage &page, double scale) {
    painter.save();
    for (const UiDrawOp &op : page.ops) {
        QRectF r(op.rect.left * scale, op.rect.top * scale, op.rect.Width() * scale,
                 op.rect.Height() * scale);
        switch (op.kind) {
        case UiDrawOp::Text: {
            const QFont f = PrintFont(op.font, scale);
            painter.setFont(f);
            painter.setPen(UiQtColor(op.color));
            painter.drawText(QPointF(r.left(), r.top() + QFontMetricsF(f, painter.device()).ascent()),
                             UiQtFromCp1252(op.text));
            break;
        }
        case UiDrawOp::FillRect:
            painter.fillRect(r, UiQtColor(op.color));
            break;
        case UiDrawOp::Line:
            painter.setPen(QPen(UiQtColor(op.color), std::max(1.0, scale)));
            painter.drawLine(QPointF(op.rect.left * scale, op.rect.top * scale),
                             QPointF(op.rect.right * scale, op.rect.bottom * scale));
            break;
        case UiDrawOp::Bitmap:
            if (const QPixmap *pm = UiQtBitmap(op.bitmapId)) {
                painter.drawPixmap(r, *pm, QRectF(pm->rect()));
            } else {
                // A bitmap the program did not register: a frame marks the place.
                painter.setPen(QPen(Qt::gray, std::max(1.0, scale)));
                painter.drawRect(r);
            }
            break;
        }
    }
    painter.restore();
}

bool UiQtPrintJob(const CDC &job, QPrinter &printer) {
    printer.setDocName(UiQtFromCp1252(job.GetDocName()));
    printer.setFullPage(false);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The job was laid out on the layer's printer; its printable area maps onto this
    // printer's, keeping the proportions.
    const double srcW = job.GetDeviceCaps(HORZRES), srcH = job.GetDeviceCaps(VERTRES);
    QRectF area = printer.pageRect(QPrinter::DevicePixel);
    double scale = std::min(area.width() / srcW, area.height() / srcH);
    bool first = true;
    for (const UiPage &page : job.GetPages()) {
        if (!first && !printer.newPage()) {
            painter.end();
            return false;
        }
        first = false;
        UiQtPaintPage(painter, page, scale);
    }
    return painter.end();
}

QPrinter &UiQtCurrentPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

void UiQtShowPrintPreview(const CDC &job) {
    // The preview draws the job on its own preview printer; its Print button sends the
    // same pages to the printer the person picks there.
    QPrinter &printer = UiQtCurrentPrinter();
    printer.setDocName(UiQtFromCp1252(job.GetDocName()));
    QPrintPreviewDialog dlg(&printer, QApplication::activeWindow());
    dlg.setObjectName("printPreview");
    dlg.setWindowTitle(UiQtFromCp1252(job.GetDocName()) + " - Print Preview");
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, [&job](QPrinter *target) {
        if (!UiQtPrintJob(job, *target))
            UiContext::Get().Log("the preview of \"" + job.GetDocName() + "\" could not be drawn");
    });
    dlg.exec();
}

void UiQtInstallPrintOutput() {
    UiSetTextMeasure(&MeasureText);
    UiPrinter::Instance().SetOutput([](const CDC &job) {
        if (!UiQtPrintJob(job, UiQtCurrentPrinter()))
            UiContext::Get().Log("printing \"" + job.GetDocName() + "\" failed: the printer did not start");
    });
    UiPrintPreview::Instance().SetViewer(UiQtShowPrintPreview);
    UiPrintSetup::Instance().SetListener(
        [](const UiPageSetup &setup) { UiQtApplyPageSetup(UiQtCurrentPrinter(), setup); });
}

bool UiQtPrintJobToPdf(const CDC &job, const QString &path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    if (!UiQtPrintJob(job, printer))
        return false;
    return QFile::exists(path);
}
