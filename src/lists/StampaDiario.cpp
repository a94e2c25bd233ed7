#include "lists/StampaDiario.h"

#include "ui/DialogParts.h"
#include "ui/SafeConnect.h"

#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>

TfrmStampaDiario::TfrmStampaDiario(DiaryWorkspace *workspace)
    : RecordListWindow(workspace, QStringLiteral(" Stampa diario alimentare"), QSize(980, 640)) {
    setObjectName("frmStampaDiario");
    QWidget *pan = container();

    btnStampa = makeButton("btnStampa", "Stampa", {702, 590, 126, 36});
    btnChiudi = makeButton("btnChiudi", "Chiudi", {840, 590, 126, 36});

    DialogParts::gradientBox(pan, "shpLista", {14, 76, 952, 500}, "white");
    makeList(pan, {24, 86, 932, 480});

    QWidget *imgLogo =
        DialogParts::banner(pan, "imgLogo", "STAMPA DIARIO ALIMENTARE", {14, 10, 952, 56});
    auto picture = [&](const char *name, const QString &svg, int x) {
        auto *l = new QLabel(imgLogo);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(x, 6, 44, 44);
        l->setAlignment(Qt::AlignCenter);
        l->setPixmap(QIcon(svg).pixmap(34, 34));
        l->setStyleSheet("background: white; border-radius: 22px;");
    };
    picture("icoStampante", ":/icons/stampa.svg", 14);
    picture("icoMela", ":/icons/mela.svg", 64);

    setTabOrder(lstRecords, btnStampa);
    setTabOrder(btnStampa, btnChiudi);

    Safe::connect(btnStampa, &QPushButton::clicked, this, &TfrmStampaDiario::btnStampaClick);
    Safe::connect(btnChiudi, &QPushButton::clicked, this, &TfrmStampaDiario::btnChiudiClick);
}

void TfrmStampaDiario::showEvent(QShowEvent *event) {
    RecordListWindow::showEvent(event);
    if (!event->spontaneous()) {
        fillList();
        lstRecords->setFocus();
    }
}
