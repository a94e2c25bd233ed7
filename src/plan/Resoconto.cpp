/*
 * Builds and runs the dialog that prints the visit report over a chosen period. The constructor
 * reads the end date of the last printed report from beside the diary and uses it to fill the
 * start field, puts today in the end field, and explains the default in a label. On Stampa the two
 * fields are parsed through dayOf and checked for order. The period's figures are then loaded and
 * sent to printWithDialog. Only when that returns true is the end date saved for the next report
 * and the dialog closed.
 */
#include "plan/Resoconto.h"

#include "help/Guida.h"
#include "lists/PdfFileName.h"
#include "plan/HintLine.h"
#include "plan/PlanPrint.h"
#include "plan/VisitReport.h"
#include "storage/Formats.h"
#include "ui/DialogParts.h"
#include "ui/DiaryWorkspace.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/SafeConnect.h"
#include "ui/Shapes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>

namespace {
using DialogParts::label;

// The field is centred, bold and limited to ten characters, the length of gg/mm/aaaa. It becomes
// the buddy of its label, so the "&" shortcut in the label's text moves focus here.
QLineEdit *dateField(QWidget *parent, const char *name, const QRect &place, QLabel *buddy,
                     const QString &accessible) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(place);
    e->setFont(Look::font("Verdana", 10, true));
    e->setAlignment(Qt::AlignCenter);
    e->setMaxLength(10);
    e->setAccessibleName(accessible);
    buddy->setBuddy(e);
    return e;
}
} // namespace

TfrmResoconto::TfrmResoconto(QWidget *owner, DiaryWorkspace &workspace,
                             const MealPlan::History &plan, const QDate &firstCard,
                             const QDate &today)
    : FixedDialog(owner, "frmResoconto", QStringLiteral(" Nutrevo - Resoconto"), {440, 300}),
      workspace_(workspace), plan_(plan) {
    QWidget *pan = panel();
    styledBox(pan, "shpSfondo", {12, 12, 416, 178}, "background: white; border-radius: 8px;");
    label(pan, "lblTitolo", QStringLiteral("Resoconto per la visita"), {24, 20, 392, 26}, true)
        ->setStyleSheet(QStringLiteral("color: %1;").arg(Look::kMediumBlue.name()));
    QLabel *lblDal = label(pan, "lblDal", QStringLiteral("&Dal:"), {24, 60, 50, 30}, true);
    txtDal = dateField(pan, "txtDal", {76, 60, 124, 30}, lblDal, QStringLiteral("Dal"));
    QLabel *lblAl = label(pan, "lblAl", QStringLiteral("&Al:"), {224, 60, 40, 30}, true);
    txtAl = dateField(pan, "txtAl", {266, 60, 124, 30}, lblAl, QStringLiteral("Al"));
    QLabel *lblUltimo = label(pan, "lblUltimo", {}, {24, 100, 392, 84});
    lblUltimo->setFont(Look::font("Verdana", 9));
    lblUltimo->setWordWrap(true);
    lblUltimo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The hint line is parented to the dialog; build places the panel that shows each widget's
    // hint, and panInfo keeps it for the idle message.
    auto *hints = new HintLine(this);
    panInfo = hints->build(pan, {12, 198, 416, 44}, 9);

    auto *btnStampa = dialogButton(pan, "btnStampa", "&Stampa", {150, 252, 134, 38});
    auto *btnAnnulla = dialogButton(pan, "btnAnnulla", "Annulla", {294, 252, 134, 38});
    btnStampa->setAccessibleName(QStringLiteral("Stampa"));
    btnAnnulla->setAccessibleName(QStringLiteral("Annulla"));
    btnStampa->setDefault(true);
    hints->add(txtDal, "Il primo giorno del resoconto (gg/mm/aaaa): di solito il giorno dopo il "
                       "resoconto precedente.");
    hints->add(txtAl, "L'ultimo giorno del resoconto (gg/mm/aaaa).");
    hints->add(btnStampa,
               "Stampa il resoconto, su carta o in un file PDF, e ricorda la sua data di "
               "fine per il prossimo.");
    hints->add(btnAnnulla, "Chiude la finestra senza stampare (Esc).");
    setTabOrder(txtDal, txtAl);
    setTabOrder(txtAl, btnStampa);
    setTabOrder(btnStampa, btnAnnulla);
    Safe::connect(btnStampa, &QPushButton::clicked, this, &TfrmResoconto::btnStampaClick);
    Safe::connect(btnAnnulla, &QPushButton::clicked, this, &TfrmResoconto::reject);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    Safe::connect(f1, &QShortcut::activated, this, [this] { showHelp(this, HelpTopic::Plan); });

    // The record of the last report decides both the default start day and the text under the
    // fields.
    const VisitReport::LastReport last = VisitReport::lastReport(workspace.diaryPath());
    txtDal->setText(Formats::date(VisitReport::defaultFrom(last.end, firstCard, today)));
    txtAl->setText(Formats::date(today));
    // A problem reading that record takes precedence over its date; with neither a problem nor a
    // valid date, the label says the period starts from the diary's first card.
    lblUltimo->setText(
        !last.problem.isEmpty() ? last.problem
        : last.end.isValid()
            ? QStringLiteral("L'ultimo resoconto arrivava al %1: questo parte dal giorno dopo.")
                  .arg(Formats::date(last.end))
            : QStringLiteral("Nessun resoconto stampato finora: il periodo parte dalla prima "
                             "scheda del diario."));
    panInfo->setText(QStringLiteral("Indicare il periodo e premere Stampa."));
    // Focus and selection on the start field let the user overtype the default at once.
    txtDal->setFocus();
    txtDal->selectAll();
}

// Trims the text and converts it to Latin-1 before Trend::parseDate. On an invalid day it names
// the field through what, selects the field's text and returns nullopt, so the caller stops
// without going on to the next field.
std::optional<QDate> TfrmResoconto::dayOf(QLineEdit *field, const QString &what) {
    const QDate d = Trend::parseDate(Formats::trim(field->text()).toLatin1());
    if (d.isValid())
        return d;
    Msg::warning(this, QStringLiteral("Attenzione: %1 non è un giorno valido: scriverlo come "
                                      "gg/mm/aaaa.")
                           .arg(what));
    field->setFocus();
    field->selectAll();
    return std::nullopt;
}

void TfrmResoconto::btnStampaClick() {
    // The start is checked before the end, so with both fields wrong only the start's warning
    // shows.
    const auto from = dayOf(txtDal, QStringLiteral("la data di inizio"));
    if (!from)
        return;
    const auto to = dayOf(txtAl, QStringLiteral("la data di fine"));
    if (!to)
        return;
    // Equal days pass, so a report for a single day is allowed.
    if (*from > *to) {
        Msg::warning(this, QStringLiteral("Attenzione: il periodo finisce prima di cominciare."));
        txtAl->setFocus();
        txtAl->selectAll();
        return;
    }
    const QString path = workspace_.diaryPath();
    // A load failure shows its message and leaves the dialog open with the period as typed.
    const Result<VisitReport::Figures> figures = VisitReport::load(path, plan_, *from, *to);
    if (!figures.ok()) {
        Msg::error(this, figures.status.message());
        return;
    }
    const QString name = workspace_.diaryName();
    QPrinter printer(QPrinter::HighResolution);
    PlanPrint::setUp(printer, QStringLiteral("Resoconto - %1").arg(Formats::trim(name)));
    // The page count and the suggested PDF name go in with a callback that draws the report on
    // whichever printer the dialog settles on. When false comes back, nothing is saved and the
    // dialog stays open.
    const bool printed =
        printWithDialog(this, printer, PdfFileName::forToday(name, QStringLiteral("resoconto")),
                        PlanPrint::reportPages(figures.value), [&](QPrinter &chosen) {
                            return PlanPrint::report(chosen, name, figures.value);
                        });
    if (!printed)
        return;
    QString message;
    // The end day is stored only after printing, so cancelling does not move the next report's
    // default start. A failed save only warns, and the dialog still closes.
    if (!VisitReport::saveLastReport(path, *to, &message))
        Msg::warning(this, message + QStringLiteral(" Il prossimo resoconto non saprà dove "
                                                    "è arrivato questo."));
    accept();
}
