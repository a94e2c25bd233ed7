#include "ui/MessageFunnel.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace {
MessageFunnel::BoxHandler &boxHandler() {
    static MessageFunnel::BoxHandler h;
    return h;
}
MessageFunnel::ShellOpener &opener() {
    static MessageFunnel::ShellOpener o;
    return o;
}
MessageFunnel::PrintDialog &printDlg() {
    static MessageFunnel::PrintDialog d;
    return d;
}

MessageFunnel::FileChooser &fileChooser() {
    static MessageFunnel::FileChooser c;
    return c;
}

Msg::Answer showBox(QWidget *parent, Msg::Kind kind, const QString &text) {
    using B = QMessageBox::StandardButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = B::Ok | B::Cancel;
    switch (kind) {
    case Msg::Kind::Warning:
        icon = QMessageBox::Warning;
        break;
    case Msg::Kind::Information:
        icon = QMessageBox::Information;
        break;
    case Msg::Kind::Error:
        icon = QMessageBox::Critical;
        break;
    case Msg::Kind::Confirmation:
        icon = QMessageBox::Question;
        buttons = B::Yes | B::No;
        break;
    case Msg::Kind::Plain:
        buttons = B::Ok;
        break;
    case Msg::Kind::Question:
        icon = QMessageBox::Question;
        buttons = B::Yes | B::No | B::Cancel;
        break;
    }
    QMessageBox box(icon, QStringLiteral("Nutrevo"), text, buttons, parent);
    if (kind == Msg::Kind::Question)
        box.setEscapeButton(B::Cancel);
    switch (box.exec()) {
    case B::Yes:
        return Msg::Answer::Yes;
    case B::No:
        return Msg::Answer::No;
    case B::Ok:
        return Msg::Answer::Ok;
    default:
        return kind == Msg::Kind::Confirmation ? Msg::Answer::No : Msg::Answer::Cancel;
    }
}
} // namespace

Msg::Answer Msg::show(QWidget *parent, Kind kind, const QString &text) {
    if (boxHandler())
        return boxHandler()(kind, text);
    return showBox(parent ? parent : QApplication::activeWindow(), kind, text);
}

bool Msg::choosePrinter(QWidget *parent, QPrinter &printer, const QString &pdfFile, int pages) {
    // Also the job's name in the printer queue.
    printer.setDocName(QFileInfo(pdfFile).completeBaseName());
    if (printDlg())
        return printDlg()(parent, printer);
    QPrintDialog dlg(&printer, parent);
    if (pages > 0) {
        dlg.setMinMax(1, pages);
        dlg.setOption(QAbstractPrintDialog::PrintPageRange);
    }
    // Qt's dialog proposes print.pdf in the home folder, the same file every
    // time. Setting the printer's output file instead would select the PDF
    // entry over the default printer, so the dialog's own field takes it.
    if (auto *file = dlg.findChild<QLineEdit *>(QStringLiteral("filename")))
        file->setText(pdfFile);
    return dlg.exec() == QDialog::Accepted;
}

QString Msg::chooseFile(QWidget *parent, const QString &caption, const QString &folder,
                        const QString &filter) {
    if (fileChooser())
        return fileChooser()(caption);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

void MessageFunnel::setFileChooser(FileChooser c) { fileChooser() = std::move(c); }
void MessageFunnel::setBoxHandler(BoxHandler h) { boxHandler() = std::move(h); }
void MessageFunnel::setShellOpener(ShellOpener o) { opener() = std::move(o); }
void MessageFunnel::setPrintDialog(PrintDialog d) { printDlg() = std::move(d); }
const MessageFunnel::ShellOpener &MessageFunnel::shellOpener() { return opener(); }
const MessageFunnel::PrintDialog &MessageFunnel::printDialog() { return printDlg(); }
