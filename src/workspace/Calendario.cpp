/*
 * A fixed-size dialog with a calendar that opens on today. Importa, or activating a day, writes
 * the chosen date (formatted by Formats::date) into the workspace's date-of-birth or
 * measurement-date field and accepts the dialog. With CalendarField::None it writes nothing and
 * only accepts, so the caller reads selectedDate() afterwards. Annulla rejects and writes nothing.
 */
#include "workspace/Calendario.h"

#include "storage/Formats.h"
#include "ui/DiaryWorkspace.h"
#include "ui/Look.h"
#include "ui/SafeConnect.h"
#include "ui/Shapes.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr QSize kClient{253, 294};
const QColor kFrame{0xD6, 0xDC, 0xE1};
} // namespace

TfrmCalendario::TfrmCalendario(DiaryWorkspace *workspace, CalendarField target)
    : FixedDialog(workspace->ownerWidget(), "frmCalendario", " Importazione data", kClient),
      workspace_(workspace), target_(target) {
    QWidget *pan = panel();

    auto *btnImportaData = dialogButton(pan, "btnImportaData", "Importa", {8, 258, 114, 28}, 9);
    auto *btnAnnulla = dialogButton(pan, "btnAnnulla", "Annulla", {131, 258, 114, 28}, 9);

    styledBox(pan, "bkgCalendario", {6, 30, 241, 220},
              QStringLiteral("background: %1; border-radius: 4px;").arg(kFrame.name()));

    calAppuntamenti = new QCalendarWidget(pan);
    calAppuntamenti->setObjectName("calAppuntamenti");
    calAppuntamenti->setGeometry(9, 33, 235, 214);
    // Month and day names in Italian whatever the machine's language.
    calAppuntamenti->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    calAppuntamenti->setFirstDayOfWeek(Qt::Monday);
    calAppuntamenti->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calAppuntamenti->setFont(Look::font("Verdana", 8));
    // Starting on today means that pressing Importa without a click imports the current date.
    calAppuntamenti->setSelectedDate(QDate::currentDate());

    // The prompt depends only on whether the dialog will write into a field.
    auto *lblCampo001 = new QLabel(
        target == CalendarField::None ? "Scegliere un giorno:" : "Importare una data:", pan);
    lblCampo001->setObjectName("lblCampo001");
    lblCampo001->setFont(Look::font("Verdana", 10));
    lblCampo001->setGeometry(8, 6, 237, 20);

    // The field it fills, in the words of the window it replaces; shown to
    // nobody and never read back.
    auto *lblMemory =
        new QLabel(target == CalendarField::BirthDate ? QStringLiteral("diari_datanasc")
                                                      : QStringLiteral("diario_data"),
                   this);
    lblMemory->setObjectName("lblMemory");
    lblMemory->hide();

    // Safe::connect reports any exception thrown while writing the field, so it does not unwind
    // through Qt's signal code.
    Safe::connect(btnImportaData, &QPushButton::clicked, this,
                  &TfrmCalendario::btnImportaDataClick);
    // Enter (or a double click) on a day imports it; Enter elsewhere too.
    btnImportaData->setDefault(true);
    // activated fires on a double click or on Enter over a day, so both import like the button.
    Safe::connect(calAppuntamenti, &QCalendarWidget::activated, this,
                  &TfrmCalendario::btnImportaDataClick);
    Safe::connect(btnAnnulla, &QPushButton::clicked, this, &TfrmCalendario::btnAnnullaClick);
}

QDate TfrmCalendario::selectedDate() const { return calAppuntamenti->selectedDate(); }

void TfrmCalendario::btnImportaDataClick() {
    // Only BirthDate writes the date of birth; MeasureDate writes Scheda::Data.
    if (target_ != CalendarField::None)
        workspace_->setFieldText(target_ == CalendarField::BirthDate ? Scheda::DataNasc
                                                                     : Scheda::Data,
                                 Formats::date(calAppuntamenti->selectedDate()));
    // Accepting after the write makes the caller's exec() return Accepted, which TfrmCopiaPasti
    // checks before it reads selectedDate().
    accept();
}

void TfrmCalendario::btnAnnullaClick() { reject(); }
