#include "workspace/Diario.h"

#include "app/AppWindows.h"
#include "app/Avvio.h"
#include "export/ExpDiario.h"
#include "help/Guida.h"
#include "lists/RiepDiario.h"
#include "lists/StampaDiario.h"
#include "lists/StampaScheda.h"
#include "storage/Backups.h"
#include "storage/DiaryFile.h"
#include "storage/Formats.h"
#include "ui/CentredPanel.h"
#include "ui/ClickablePicture.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/Shapes.h"
#include "workspace/Calcoli.h"
#include "workspace/Calendario.h"
#include "workspace/DatiPersonali.h"
#include "workspace/FieldRules.h"
#include "workspace/Imc.h"
#include "workspace/WorkspaceFields.h"
#include "workspace/WorkspaceHints.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSet>

#include <exception>
#include <memory>

using namespace Scheda;

namespace {
const QString kAccessError =
    QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                   "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                   "installazione del programma.");
const QString kNoCards = QStringLiteral("L'archivio non contiene nessuna scheda.");

constexpr int kPanelWidth = 1200;

const QString kWhiteBox = QStringLiteral("background: white; border-radius: 6px;");
const QString kRowBox = QStringLiteral("background: rgba(255,255,255,200); border-radius: 8px;");
} // namespace

TfrmDiario::TfrmDiario(QWidget *parent) : QWidget(parent) {
    setObjectName("frmDiario");
    setWindowTitle(" Nutrevo - Gestione diario");
    QWidget *pan = makeCentredPanel(this, QSize(kPanelWidth, 830));
    buildToolBar(pan);

    auto *bkgNome = styledBox(pan, "bkgNome", {0, 64, kPanelWidth, 40},
                              "background: #427AA8; border-radius: 6px;");
    lblNome = new QLabel("Nome Diario", bkgNome);
    lblNome->setObjectName("lblNome");
    lblNome->setGeometry(0, 0, kPanelWidth, 40);
    lblNome->setAlignment(Qt::AlignCenter);
    lblNome->setFont(Look::font("Verdana", 16, true));
    lblNome->setStyleSheet("color: yellow;");

    buildFields(pan);

    auto *shpInfo = styledBox(pan, "shpInfo", {0, 790, kPanelWidth, 40},
                              "background: #427AA8; border-radius: 6px;");
    panInfo = new QLabel("Pronto per archiviare una nuova scheda...", shpInfo);
    panInfo->setObjectName("panInfo");
    panInfo->setGeometry(12, 0, kPanelWidth - 24, 40);
    panInfo->setFont(Look::font("Tahoma", 12));
    panInfo->setStyleSheet("color: white;");

    lblFile = new QLabel(pan);
    lblFile->setObjectName("lblFile");
    lblFile->hide();
    lblFileIni = new QLabel(pan);
    lblFileIni->setObjectName("lblFileIni");
    lblFileIni->hide();

    // Parking place for the focus: it must stay "visible" to take the focus, so
    // it is zero-sized instead of hidden.
    btnFocus = new QPushButton(pan);
    btnFocus->setObjectName("btnFocus");
    btnFocus->setGeometry(0, 0, 0, 0);
    btnFocus->setFlat(true);
    btnFocus->setAccessibleName("Area di parcheggio");
    connect(btnFocus, &QPushButton::clicked, this, &TfrmDiario::btnFocusClick);

    // Owned by the window; applies the field and hint rules to what was built above.
    new FieldRules(this, panInfo);
}

ClickablePicture *TfrmDiario::command(QWidget *parent, const char *name, const QString &svg,
                                      const QRect &place, void (TfrmDiario::*handler)(),
                                      const QString &words) {
    auto *p = new ClickablePicture(svg, commandHint(name), parent, words);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(place);
    if (handler)
        connect(p, &QAbstractButton::clicked, this, handler);
    return p;
}

void TfrmDiario::buildToolBar(QWidget *pan) {
    // Backgrounds first, so every control lies above them.
    styledBox(pan, "shpContainer", pan->rect(), "background: transparent;");
    styledBox(pan, "shpSfondo01", {0, 0, kPanelWidth, 56}, "background: transparent;");

    styledBox(pan, "shpPulsanti01", {0, 0, 104, 56}, kWhiteBox);
    command(pan, "cmdEsci", ":/icons/chiudi.svg", {6, 6, 44, 44}, &TfrmDiario::cmdEsciClick);
    command(pan, "cmdGuida", ":/icons/guida.svg", {54, 6, 44, 44}, &TfrmDiario::cmdGuidaClick);

    styledBox(pan, "shpPulsanti02", {116, 0, 154, 56}, kWhiteBox);
    command(pan, "cmdNuovo", ":/icons/nuovo.svg", {122, 6, 44, 44}, &TfrmDiario::cmdNuovoClick);
    command(pan, "cmdSalva", ":/icons/salva.svg", {170, 6, 44, 44}, &TfrmDiario::cmdSalvaClick);
    command(pan, "cmdTrova", ":/icons/trova.svg", {218, 6, 44, 44}, &TfrmDiario::cmdTrovaClick);

    styledBox(pan, "shpPulsanti03", {282, 0, 300, 56}, kWhiteBox);
    command(pan, "cmdPrimo", ":/icons/primo.svg", {288, 6, 44, 44}, &TfrmDiario::cmdPrimoClick);
    command(pan, "cmdIndietro", ":/icons/indietro.svg", {336, 6, 44, 44},
            &TfrmDiario::cmdIndietroClick);
    lblPosizione = new QLabel(pan);
    lblPosizione->setObjectName("lblPosizione");
    lblPosizione->setGeometry(384, 6, 96, 44);
    lblPosizione->setAlignment(Qt::AlignCenter);
    lblPosizione->setFont(Look::font("Verdana", 14, true));
    lblPosizione->setAccessibleName("Posizione della scheda");
    command(pan, "cmdAvanti", ":/icons/avanti.svg", {484, 6, 44, 44}, &TfrmDiario::cmdAvantiClick);
    command(pan, "cmdUltimo", ":/icons/ultimo.svg", {532, 6, 44, 44}, &TfrmDiario::cmdUltimoClick);

    styledBox(pan, "shpPulsanti04", {594, 0, 182, 56}, kWhiteBox);
    command(pan, "cmdStampaScheda", ":/icons/stampa.svg", {600, 6, 170, 44},
            &TfrmDiario::cmdStampaSchedaClick, "Stampa scheda");
    styledBox(pan, "shpPulsanti05", {788, 0, 182, 56}, kWhiteBox);
    command(pan, "cmdStampaDiario", ":/icons/stampa.svg", {794, 6, 170, 44},
            &TfrmDiario::cmdStampaDiarioClick, "Stampa diario");

    styledBox(pan, "shpPulsanti06", {982, 0, 56, 56}, kWhiteBox);
    command(pan, "cmdIMC", ":/icons/imc.svg", {988, 6, 44, 44}, &TfrmDiario::cmdIMCClick);
    styledBox(pan, "shpPulsanti07", {1050, 0, 56, 56}, kWhiteBox);
    command(pan, "cmdExcel", ":/icons/excel.svg", {1056, 6, 44, 44}, &TfrmDiario::cmdExcelClick);
}

void TfrmDiario::buildFields(QWidget *pan) {
    const auto &table = workspaceFields();
    auto makeField = [&](int f, QWidget *parent, QRect labelPlace, QRect editPlace) {
        const WorkspaceField &w = table[f];
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QString::fromLatin1(w.name));
        edit->setGeometry(editPlace);
        edit->setMaxLength(Scheda::fields()[f].width);
        edit->setFont(Look::font("Verdana", w.pointSize, true));
        edit->setReadOnly(w.readOnly);
        if (w.centred)
            edit->setAlignment(Qt::AlignCenter);
        auto *label = new QLabel(QString::fromUtf8(w.label), parent);
        label->setObjectName(QString::fromLatin1(w.labelName));
        label->setGeometry(labelPlace);
        label->setFont(Look::font("Verdana", 10));
        label->setBuddy(edit);
        edit->setAccessibleName(label->text());
        fields_[f] = edit;
    };

    // Subject row.
    auto *sogg = styledBox(pan, "shpSfondo02", {0, 110, kPanelWidth, 74}, kRowBox);
    pictureLabel(sogg, "icoPaziente", ":/icons/paziente.svg", {8, 17, 40, 40})
        ->setStyleSheet("background: #427AA8; border-radius: 20px;");
    makeField(Paziente, sogg, {56, 6, 340, 20}, {56, 28, 340, 34});
    makeField(Sesso, sogg, {408, 6, 70, 20}, {408, 28, 60, 34});
    makeField(DataNasc, sogg, {480, 6, 170, 20}, {480, 28, 140, 34});
    command(sogg, "impDataNasc", ":/icons/calendario.svg", {624, 28, 34, 34},
            &TfrmDiario::impDataNascClick);
    makeField(Statura, sogg, {672, 6, 130, 20}, {672, 28, 110, 34});
    makeField(Recapito, sogg, {796, 6, 390, 20}, {796, 28, 392, 34});

    // Weight row.
    auto *peso = styledBox(pan, "shpSfondo03", {0, 190, kPanelWidth, 80}, kRowBox);
    pictureLabel(peso, "icoBilancia", ":/icons/bilancia.svg", {8, 20, 40, 40})
        ->setStyleSheet("background: #427AA8; border-radius: 20px;");
    makeField(Peso, peso, {56, 6, 160, 20}, {56, 28, 110, 40});
    pictureLabel(peso, "icoKg01", {}, {170, 28, 30, 40})->setText("kg");
    makeField(Data, peso, {240, 6, 200, 20}, {240, 28, 180, 40});
    makeField(Obiettivo, peso, {470, 6, 160, 20}, {470, 28, 110, 40});
    pictureLabel(peso, "icoKg02", {}, {584, 28, 30, 40})->setText("kg");
    makeField(Differenza, peso, {660, 6, 160, 20}, {660, 28, 150, 40});
    pictureLabel(peso, "icoKg03", {}, {814, 28, 30, 40})->setText("kg");
    command(peso, "btnCalcolaDiff", ":/icons/calcola.svg", {860, 28, 150, 40},
            &TfrmDiario::btnCalcolaDiffClick, "Calcola");

    // Meals panel: one row per meal, foods then the four nutrient columns.
    auto *pasti = styledBox(pan, "panPasti", {0, 276, kPanelWidth, 384}, kRowBox);
    styledBox(pasti, "bkgGiorno01", {0, 0, kPanelWidth, 384}, "background: transparent;");
    const std::array<const char *, 5> icons = {"icoColazione_G1", "icoSpuntino_G1", "icoPranzo_G1",
                                               "icoMerenda_G1", "icoCena_G1"};
    const std::array<const char *, 5> svgs = {"colazione", "spuntino", "pranzo", "merenda", "cena"};
    for (int m = 0; m < 5; ++m) {
        const int y = 6 + m * 62;
        pictureLabel(pasti, icons[m], QStringLiteral(":/icons/%1.svg").arg(svgs[m]),
                     {8, y + 18, 36, 36});
        makeField(Colazione + m, pasti, {52, y, 460, 20}, {52, y + 20, 460, 34});
        makeField(ColProteine + m, pasti, {524, y, 150, 20}, {524, y + 20, 150, 34});
        makeField(ColGrassi + m, pasti, {682, y, 150, 20}, {682, y + 20, 150, 34});
        makeField(ColCarbo + m, pasti, {840, y, 150, 20}, {840, y + 20, 150, 34});
        makeField(ColKcal + m, pasti, {998, y, 120, 20}, {998, y + 20, 120, 34});
    }
    styledBox(pasti, "linSepara_G1", {52, 320, 1136, 2}, "background: #427AA8;");
    command(pasti, "btnCalcolaTotKcal_G1", ":/icons/calcola.svg", {640, 332, 250, 40},
            &TfrmDiario::btnCalcolaTotKcal_G1Click, "Calcola totale kcal");
    makeField(TotKcal, pasti, {900, 326, 100, 20}, {998, 332, 190, 40});

    // Activity and notes row.
    auto *note = styledBox(pan, "shpSfondo04", {0, 666, kPanelWidth, 118}, kRowBox);
    makeField(Attivita, note, {12, 4, 400, 20}, {12, 24, 1176, 32});
    makeField(Note, note, {12, 60, 400, 20}, {12, 80, 1176, 32});
}

void TfrmDiario::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, Look::kMediumBlue);
    g.setColorAt(1, Qt::white);
    p.fillRect(rect(), g);
}

void TfrmDiario::setDiary(const QString &diaryPath, const QString &name, const QString &iniPath) {
    lblFile->setText(diaryPath);
    lblNome->setText(name);
    lblFileIni->setText(iniPath);
}

QString TfrmDiario::diaryPath() const { return Formats::trim(lblFile->text()); }
QString TfrmDiario::diaryName() const { return lblNome->text(); }
QString TfrmDiario::position() const { return lblPosizione->text(); }

TScheda TfrmDiario::cardFromFields() const {
    TScheda card;
    for (int f = 0; f < kFieldCount; ++f)
        card[f] = fields_[f]->text();
    return card;
}

void TfrmDiario::showCard(const TScheda &card, qint64 position, const QByteArray &stored) {
    for (int f = 0; f < kFieldCount; ++f)
        fields_[f]->setText(card[f]);
    lblPosizione->setText(QString::number(position));
    loaded_ = stored;
}

void TfrmDiario::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    if (!e->spontaneous()) {
        qint64 recovered = 0;
        {
            DiaryFile f; // puts back what an interrupted save left half done
            f.open(diaryPath(), DiaryFile::Mode::Read);
            recovered = f.recovered();
        }
        reportRecovered(recovered);
        backUp();
        loadSubject();
        newCard();
    }
}

void TfrmDiario::closeEvent(QCloseEvent *e) {
    e->accept();
    // A store that fails is reported, and the user still leaves the workspace.
    try {
        storeSubject();
    } catch (const std::exception &x) {
        Msg::error(this, QString::fromUtf8(x.what()));
    }
    App::handOver(this, App::windows().frmAvvio);
}

void TfrmDiario::loadSubject() {
    QString problem;
    const DatiPersonali::Values v =
        DatiPersonali::load(Formats::trim(lblFileIni->text()), &problem);
    if (!problem.isEmpty())
        Msg::error(this, problem);
    for (std::size_t i = 0; i < v.size(); ++i)
        fields_[DatiPersonali::keys()[i].field]->setText(v[i]);
}

void TfrmDiario::storeSubject() {
    DatiPersonali::Values v;
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = fields_[DatiPersonali::keys()[i].field]->text();
    DatiPersonali::store(Formats::trim(lblFileIni->text()), v);
}

void TfrmDiario::newCard() {
    fields_[Peso]->setText("0");
    fields_[Data]->setText(Formats::today());
    fields_[Differenza]->clear();
    for (int f = Colazione; f <= CenCarbo; ++f)
        fields_[f]->clear();
    for (int f = ColKcal; f <= CenKcal; ++f)
        fields_[f]->setText("0");
    fields_[TotKcal]->clear();
    fields_[Attivita]->clear();
    fields_[Note]->clear();
    lblPosizione->clear();
    loaded_.clear();
    fields_[Peso]->setFocus();
    // The weight typed next replaces the "0" instead of following it.
    fields_[Peso]->selectAll();
}

void TfrmDiario::cmdNuovoClick() { newCard(); }

void TfrmDiario::accessError() { Msg::error(this, kAccessError); }
void TfrmDiario::noCards() { Msg::information(this, kNoCards); }

bool TfrmDiario::withDiary(const std::function<bool(DiaryFile &)> &step) {
    bool ok;
    SafeIo::Problem why = SafeIo::Problem::None;
    qint64 recovered = 0;
    {
        DiaryFile file;
        ok = file.open(diaryPath(), DiaryFile::Mode::Read) && step(file);
        why = file.problem();
        recovered = file.recovered();
    } // closed before any message
    reportRecovered(recovered);
    if (!ok && why != SafeIo::Problem::None && why != SafeIo::Problem::Io)
        Msg::error(this, SafeIo::message(why, diaryPath()));
    else if (!ok)
        accessError();
    return ok;
}

void TfrmDiario::backUp() {
    const QFileInfo fi(diaryPath());
    if (fi.suffix() != QLatin1String("dia"))
        return;
    const QString problem =
        Backups::daily(fi.absolutePath() + u'/', fi.completeBaseName(), QDate::currentDate());
    // Told once a run: a backup never stands in the way of the work.
    static QSet<QString> told;
    if (!problem.isEmpty() && !told.contains(diaryPath())) {
        told.insert(diaryPath());
        Msg::warning(this, problem);
    }
}

void TfrmDiario::reportRecovered(qint64 card) {
    if (card > 0)
        Msg::information(this, QStringLiteral("Un salvataggio del diario \"%1\" era stato "
                                              "interrotto: la scheda %2 è stata ripristinata "
                                              "com'era prima di quel salvataggio.")
                                   .arg(diaryPath())
                                   .arg(card));
}

bool TfrmDiario::loadCard(DiaryFile &file, qint64 k) {
    QByteArray raw;
    if (!file.readRaw(k, raw))
        return false;
    showCard(TScheda::fromBytes(raw.constData()), k + 1, raw);
    return true;
}

void TfrmDiario::cmdPrimoClick() {
    bool empty = false;
    if (withDiary([&](DiaryFile &f) { return (empty = f.count() == 0) || loadCard(f, 0); }) &&
        empty)
        noCards();
}

void TfrmDiario::cmdUltimoClick() {
    bool empty = false;
    if (withDiary([&](DiaryFile &f) {
            const qint64 n = f.count();
            return (empty = n == 0) || loadCard(f, n - 1);
        }) &&
        empty)
        noCards();
}

void TfrmDiario::cmdAvantiClick() {
    bool empty = false;
    const QString pos = Formats::trim(lblPosizione->text());
    if (withDiary([&](DiaryFile &f) {
            const qint64 n = f.count();
            if ((empty = n == 0)) {
                lblPosizione->clear();
                return true;
            }
            if (pos.isEmpty())
                return loadCard(f, 0);
            const qint64 p = pos.toLongLong();
            return p >= n || loadCard(f, p);
        }) &&
        empty)
        noCards();
}

void TfrmDiario::cmdIndietroClick() {
    // Card 1 has no previous card, whatever the file holds now.
    if (lblPosizione->text() == QLatin1String("1"))
        return;
    bool empty = false;
    const QString pos = Formats::trim(lblPosizione->text());
    if (withDiary([&](DiaryFile &f) {
            if ((empty = f.count() == 0))
                return true;
            if (pos.isEmpty())
                return loadCard(f, 0);
            const qint64 p = pos.toLongLong();
            return p <= 1 || loadCard(f, p - 2);
        }) &&
        empty)
        noCards();
}

void TfrmDiario::cmdSalvaClick() {
    // Leaving the field being edited runs its leave handling first.
    btnFocus->setFocus();
    // Every saved card carries the values computed from its own fields.
    btnCalcolaDiffClick();
    btnCalcolaTotKcal_G1Click();
    if (Formats::trim(fields_[Paziente]->text()).isEmpty()) {
        Msg::warning(this, "Attenzione: per salvare la scheda è necessario indicare il cognome "
                           "e nome.");
        fields_[Paziente]->setFocus();
        return;
    }
    if (Formats::trim(fields_[Data]->text()).isEmpty()) {
        Msg::warning(this, "Attenzione: per salvare la scheda è necessario indicare la data di "
                           "rilevamento del peso.");
        fields_[Data]->setFocus();
        return;
    }
    const QString pos = Formats::trim(lblPosizione->text());
    const TScheda card = cardFromFields();
    // Counting, checking and writing happen under the diary's lock, in the core.
    DiaryFile::Result r =
        DiaryFile::save(diaryPath(), pos.isEmpty() ? -1 : pos.toLongLong() - 1, card, loaded_);
    reportRecovered(r.recovered);
    if (r.outcome == DiaryFile::Outcome::Changed && r.stored.isEmpty()) {
        if (!Msg::confirm(this, QStringLiteral("La scheda %1 non è più in archivio: un'altra "
                                               "postazione l'ha eliminata. Salvare la scheda "
                                               "corrente come nuova scheda?")
                                    .arg(r.position)))
            return;
        r = DiaryFile::save(diaryPath(), -1, card);
    } else if (r.outcome == DiaryFile::Outcome::Changed) {
        if (Msg::confirm(this, QStringLiteral("La scheda %1 è stata modificata da un'altra "
                                              "postazione dopo che è stata aperta.\n\n"
                                              "Sovrascriverla con la scheda corrente?")
                                   .arg(r.position))) {
            r = DiaryFile::save(diaryPath(), r.position - 1, card);
        } else {
            if (Msg::confirm(this, QStringLiteral("Mostrare la scheda archiviata? Le modifiche "
                                                  "non salvate andranno perse.")))
                showCard(TScheda::fromBytes(r.stored.constData()), r.position, r.stored);
            return;
        }
    }
    if (r.outcome == DiaryFile::Outcome::Locked) {
        Msg::error(this, SafeIo::message(SafeIo::Problem::Locked, diaryPath()));
        return;
    }
    if (r.outcome != DiaryFile::Outcome::Saved) {
        accessError();
        return;
    }
    loaded_ = card.toBytes();
    const qint64 written = r.position;
    lblPosizione->setText(QString::number(written));
    Msg::information(this, pos.isEmpty()
                               ? QStringLiteral("La scheda corrente è stata inserita in archivio.")
                               : QStringLiteral("Le modifiche apportate alla scheda corrente sono "
                                                "state salvate in archivio."));
}

void TfrmDiario::cmdEsciClick() { close(); }

void TfrmDiario::btnCalcolaDiffClick() {
    btnFocus->setFocus();
    for (int f : {Peso, Obiettivo})
        if (Formats::trim(fields_[f]->text()).isEmpty())
            fields_[f]->setText("0");
    fields_[Differenza]->setText(
        Calcoli::differenza(fields_[Peso]->text(), fields_[Obiettivo]->text()));
}

void TfrmDiario::btnCalcolaTotKcal_G1Click() {
    btnFocus->setFocus();
    std::array<QString, 5> kcal;
    for (int m = 0; m < 5; ++m) {
        QLineEdit *f = fields_[ColKcal + m];
        if (Formats::trim(f->text()).isEmpty())
            f->setText("0");
        kcal[m] = f->text();
    }
    fields_[TotKcal]->setText(Calcoli::totaleKcal(kcal));
}

void TfrmDiario::impDataNascClick() { openCalendar(QStringLiteral("diari_datanasc")); }

void TfrmDiario::openCalendar(const QString &mode) {
    const auto cal = std::make_unique<TfrmCalendario>(this);
    cal->setMemory(mode);
    cal->exec();
}

void TfrmDiario::btnFocusClick() {
    fields_[Paziente]->setText(Formats::trim(fields_[Paziente]->text()));
}

// The search and print windows are made for each use, owned by the workspace
// and freed when they close.
void TfrmDiario::cmdTrovaClick() {
    TfrmRiepDiario frm(this);
    frm.exec();
}

void TfrmDiario::cmdStampaSchedaClick() {
    TfrmStampaScheda frm(this);
    frm.exec();
}

void TfrmDiario::cmdStampaDiarioClick() {
    TfrmStampaDiario frm(this);
    frm.exec();
}

void TfrmDiario::cmdExcelClick() {
    TfrmExpDiario frmExpDiario(diaryPath(), this);
    frmExpDiario.exec();
}

void TfrmDiario::cmdIMCClick() {
    TfrmImc imc(this);
    imc.setValues(Formats::trim(fields_[Peso]->text()), Formats::trim(fields_[Statura]->text()));
    imc.exec();
}

void TfrmDiario::cmdGuidaClick() { showHelp(this, HelpTopic::Diaries); }
