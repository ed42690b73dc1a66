// The Print Setup dialog and the set-up of the printer that print jobs go to.
#include "ui_qt_printsetup.h"

#include "ui_qt_text.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The name is both the text shown in the paper list and the value stored in UiPageSetup::paper, so
// a renamed entry no longer matches set-ups that hold the old name.
struct Paper {
    const char *name;
    QPageSize::PageSizeId id;
};
const Paper kPapers[] = {{"Letter", QPageSize::Letter},  {"Legal", QPageSize::Legal},
                         {"A4", QPageSize::A4},          {"A5", QPageSize::A5},
                         {"B5", QPageSize::B5},          {"Executive", QPageSize::Executive},
                         {"Tabloid", QPageSize::Tabloid}};

// Matches without regard to case, so "a4" gives A4; an empty or unlisted name gives Letter.
QPageSize::PageSizeId PaperId(const std::string &name) {
    for (const Paper &p : kPapers)
        if (QString::fromLatin1(p.name).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return p.id;
    return QPageSize::Letter;
}

// The printer list's entry that stands for a PDF file rather than a printer.
const char kPdfEntry[] = "\x01pdf";

} // namespace

// A PDF file name in the set-up wins over a printer name; paper and orientation are applied either
// way.
void UiQtApplyPageSetup(QPrinter &printer, const UiPageSetup &setup) {
    if (!setup.pdfFile.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromLocal8Bit(setup.pdfFile.c_str()));
    } else {
        // Clears the file name an earlier PDF choice left on this printer, which would otherwise
        // keep sending jobs to that file.
        printer.setOutputFileName(QString());
        const QString name =
            setup.printer.empty() ? QPrinterInfo::defaultPrinterName() : UiQtFromCp1252(setup.printer);
        // The name is empty when the set-up names no printer and the system has no default; no
        // printer is selected then.
        if (!name.isEmpty()) {
            printer.setOutputFormat(QPrinter::NativeFormat);
            printer.setPrinterName(name);
        }
    }
    // Set after the output is chosen, since changing the printer may change the page size to one
    // it supports.
    printer.setPageSize(QPageSize(PaperId(setup.paper)));
    printer.setPageOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// Fills the controls from setup and runs the dialog modally. Setup is written only after OK;
// Cancel returns false and leaves it as it was. No printer is touched here.
bool UiQtRunPageSetup(UiPageSetup &setup) {
    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName("printSetup");
    dlg.setWindowTitle("Print Setup");
    auto *form = new QFormLayout;

    auto *printers = new QComboBox;
    printers->setObjectName("printer");
    const QString fallback = QPrinterInfo::defaultPrinterName();
    // The empty data ends up as an empty setup.printer, so the default is looked up again whenever
    // the set-up is applied; the name in the label is only informative.
    printers->addItem(fallback.isEmpty() ? QString("Default printer") : "Default printer (" + fallback + ")",
                      QString());
    for (const QString &name : QPrinterInfo::availablePrinterNames())
        printers->addItem(name, name);
    printers->addItem("PDF file", QString::fromLatin1(kPdfEntry));
    form->addRow("&Printer:", printers);

    auto *file = new QLineEdit(QString::fromLocal8Bit(setup.pdfFile.c_str()));
    file->setObjectName("pdfFile");
    auto *browse = new QPushButton("&Browse...");
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(file, 1);
    fileRow->addWidget(browse);
    auto *fileLabel = new QLabel("PDF &file:");
    // A row whose field is a layout gets no buddy from the form, so the label's shortcut is tied
    // to the edit by hand.
    fileLabel->setBuddy(file);
    form->addRow(fileLabel, fileRow);

    auto *paper = new QComboBox;
    paper->setObjectName("paper");
    for (const Paper &p : kPapers)
        paper->addItem(p.name);
    form->addRow("Paper si&ze:", paper);

    auto *portrait = new QRadioButton("P&ortrait");
    auto *landscape = new QRadioButton("&Landscape");
    landscape->setObjectName("landscape");
    auto *orientation = new QHBoxLayout;
    orientation->addWidget(portrait);
    orientation->addWidget(landscape);
    orientation->addStretch(1);
    form->addRow("Orientation:", orientation);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto *layout = new QVBoxLayout(&dlg);
    dlg.setMinimumWidth(380);
    // Adding the form to the dialog's layout makes the dialog the parent of the controls created
    // above, so they are destroyed with it.
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The current set-up.
    int at = 0;
    // Same precedence as in UiQtApplyPageSetup. A printer that is no longer listed gives -1 from
    // findData, raised to 0, the default entry.
    if (!setup.pdfFile.empty())
        at = printers->findData(QString::fromLatin1(kPdfEntry));
    else if (!setup.printer.empty())
        at = std::max(0, printers->findData(UiQtFromCp1252(setup.printer)));
    printers->setCurrentIndex(at);
    // An unlisted paper selects entry 0, Letter, in line with PaperId.
    paper->setCurrentIndex(
        std::max(0, paper->findText(QString::fromStdString(setup.paper), Qt::MatchFixedString)));
    (setup.landscape ? landscape : portrait)->setChecked(true);
    auto pdfChosen = [printers] { return printers->currentData().toString() == QLatin1String(kPdfEntry); };
    auto follow = [=] {
        file->setEnabled(pdfChosen());
        browse->setEnabled(pdfChosen());
    };
    // The index was set before the signal is connected, so the initial enabled state needs this
    // direct call.
    follow();
    QObject::connect(printers, &QComboBox::currentIndexChanged, &dlg, follow);
    // A cancelled file dialog returns an empty path and keeps the current text; "report" becomes
    // "report.pdf", while "Report.PDF" stays.
    QObject::connect(browse, &QPushButton::clicked, &dlg, [&dlg, file] {
        QString path = QFileDialog::getSaveFileName(&dlg, "PDF File", file->text(), "PDF Files (*.pdf)");
        if (!path.isEmpty())
            file->setText(path.endsWith(".pdf", Qt::CaseInsensitive) ? path : path + ".pdf");
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // Keeps the dialog open until a PDF choice has a name, because an empty pdfFile would be read
    // as a choice of printer.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&dlg, file, pdfChosen] {
        if (pdfChosen() && file->text().trimmed().isEmpty()) {
            QMessageBox::warning(&dlg, "Print Setup", "Please name the PDF file to print into.");
            file->setFocus();
            return;
        }
        dlg.accept();
    });
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Starting from a fresh set-up leaves only one of pdfFile and printer filled. Their encodings
    // differ, local 8-bit for the path and code page 1252 for the printer, and must match the
    // decoding in UiQtApplyPageSetup.
    UiPageSetup chosen;
    if (pdfChosen())
        chosen.pdfFile = file->text().trimmed().toLocal8Bit().toStdString();
    else
        chosen.printer = UiQtToCp1252(printers->currentData().toString());
    chosen.paper = paper->currentText().toStdString();
    chosen.landscape = landscape->isChecked();
    setup = chosen;
    return true;
}
