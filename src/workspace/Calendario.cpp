#include "workspace/Calendario.h"

#include "storage/Formats.h"
#include "ui/DiaryWorkspace.h"
#include "ui/Look.h"
#include "ui/Shapes.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr QSize kClient{253, 294};
const QColor kSteelBlue{0x46, 0x82, 0xB4};
const QColor kFrame{0xD6, 0xDC, 0xE1};
} // namespace

TfrmCalendario::TfrmCalendario(DiaryWorkspace *workspace)
    : QDialog(workspace->ownerWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      workspace_(workspace) {
    setObjectName("frmCalendario");
    setWindowTitle(" Importazione data");
    setFixedSize(kClient);

    auto *pan = new QWidget(this);
    pan->setObjectName("panContainer");
    pan->setGeometry(0, 0, kClient.width(), kClient.height());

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
    calAppuntamenti->setSelectedDate(QDate::currentDate());

    auto *lblCampo001 = new QLabel("Importare una data:", pan);
    lblCampo001->setObjectName("lblCampo001");
    lblCampo001->setFont(Look::font("Verdana", 10));
    lblCampo001->setGeometry(8, 6, 237, 20);

    lblMemory = new QLabel(this);
    lblMemory->setObjectName("lblMemory");
    lblMemory->hide();

    connect(btnImportaData, &QPushButton::clicked, this, &TfrmCalendario::btnImportaDataClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmCalendario::btnAnnullaClick);
}

void TfrmCalendario::setMemory(const QString &mode) { lblMemory->setText(mode); }

void TfrmCalendario::btnImportaDataClick() {
    const QString date = Formats::date(calAppuntamenti->selectedDate());
    if (lblMemory->text() == QLatin1String("diari_datanasc"))
        workspace_->setFieldText(Scheda::DataNasc, date);
    else if (lblMemory->text() == QLatin1String("diario_data"))
        workspace_->setFieldText(Scheda::Data, date);
    else
        return; // an unknown mode word: the window stays open
    accept();
}

void TfrmCalendario::btnAnnullaClick() { reject(); }

void TfrmCalendario::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, kSteelBlue);
    g.setColorAt(1, Qt::white);
    p.fillRect(rect(), g);
}
