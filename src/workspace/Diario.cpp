#include "workspace/Diario.h"

#include "export/ExpDiario.h"
#include "foods/ComponiPasto.h"
#include "help/Guida.h"
#include "lists/RiepDiario.h"
#include "lists/StampaDiario.h"
#include "lists/StampaScheda.h"
#include "storage/Backups.h"
#include "storage/DiaryFile.h"
#include "storage/Formats.h"
#include "trend/Andamento.h"
#include "ui/CentredPanel.h"
#include "ui/ClickablePicture.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/SafeConnect.h"
#include "ui/Shapes.h"
#include "workspace/Calcoli.h"
#include "workspace/Calendario.h"
#include "workspace/CardDates.h"
#include "workspace/DatiPersonali.h"
#include "workspace/FieldRules.h"
#include "workspace/Imc.h"
#include "workspace/WorkspaceCommands.h"
#include "workspace/WorkspaceFields.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QTimer>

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

// A field's name for assistive technology: its label, and for the nutrient
// columns, which repeat on every meal row, the meal as well ("Colazione,
// proteine").
QString accessibleFieldName(int f) {
    const auto &table = workspaceFields();
    const auto bare = [](const char *label) { return QString::fromUtf8(label).chopped(1); };
    if (f < ColProteine || f > CenKcal)
        return QString::fromUtf8(table[f].label);
    const int meal = Colazione + (f - ColProteine) % 5;
    return bare(table[meal].label) + QStringLiteral(", ") + bare(table[f].label).toLower();
}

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

    shpInfo_ = styledBox(pan, "shpInfo", {0, 790, kPanelWidth, 40},
                         "background: #427AA8; border-radius: 6px;");
    panInfo = new QLabel("Pronto per archiviare una nuova scheda...", shpInfo_);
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

    // Hidden and never focused: the commands settle the field being edited in
    // place (FieldRules::settle), so the focus stays with the user and no
    // screen reader meets an invisible button.
    btnFocus = new QPushButton(pan);
    btnFocus->setObjectName("btnFocus");
    btnFocus->setFocusPolicy(Qt::NoFocus);
    btnFocus->hide();
    Safe::connect(btnFocus, &QPushButton::clicked, this, &TfrmDiario::btnFocusClick);

    // Owned by the window; applies the field and hint rules to what was built above.
    rules_ = new FieldRules(this, panInfo);

    dailyWatch_ = new QFutureWatcher<QString>(this);
    Safe::connect(dailyWatch_, &QFutureWatcher<QString>::finished, this,
                  &TfrmDiario::dailyCopyDone);

    for (QWidget *w = pan->parentWidget(); w && !scroll_; w = w->parentWidget())
        scroll_ = qobject_cast<QScrollArea *>(w);
    if (scroll_) {
        QScrollBar *v = scroll_->verticalScrollBar();
        connect(v, &QScrollBar::valueChanged, this, &TfrmDiario::keepBarsInView);
        connect(v, &QScrollBar::rangeChanged, this, &TfrmDiario::keepBarsInView);
        // A field reached by the keyboard comes out from under the bars, also
        // when a new size of the window changes what scrolls.
        connect(v, &QScrollBar::rangeChanged, this, [this] { bringIntoView(focusWidget()); });
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget *, QWidget *now) { bringIntoView(now); });
    }
}

TfrmDiario::~TfrmDiario() { disconnect(qApp, nullptr, this, nullptr); }

void TfrmDiario::bringIntoView(QWidget *field) {
    if (!scroll_ || !field || field->window() != this || bar_->isAncestorOf(field) ||
        !scroll_->widget()->isAncestorOf(field))
        return;
    // Between the bars, with a little room; the area's own ensureWidgetVisible()
    // looks only at the text cursor.
    QScrollBar *v = scroll_->verticalScrollBar();
    const QRect r(field->mapTo(scroll_->widget(), QPoint(0, 0)), field->size());
    const int top = r.top() - bar_->height() - 8;
    const int bottom = r.bottom() + shpInfo_->height() + 8;
    if (top < v->value())
        v->setValue(top);
    else if (bottom >= v->value() + scroll_->viewport()->height())
        v->setValue(bottom - scroll_->viewport()->height() + 1);
}

void TfrmDiario::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    keepBarsInView();
}

void TfrmDiario::keepBarsInView() {
    if (!scroll_)
        return;
    QWidget *pan = bar_->parentWidget();
    // The panel's part in view, in the panel's own coordinates.
    const QRect seen(pan->mapFrom(scroll_->viewport(), QPoint(0, 0)), scroll_->viewport()->size());
    const int infoHome = pan->height() - shpInfo_->height();
    bar_->move(0, qBound(0, seen.top(), infoHome));
    shpInfo_->move(0, qBound(0, seen.bottom() + 1 - shpInfo_->height(), infoHome));
    bar_->raise();
    shpInfo_->raise();
}

void TfrmDiario::commands(QWidget *parent, CommandPlace place) {
    for (const WorkspaceCommand &c : workspaceCommands()) {
        if (c.place != place)
            continue;
        auto *p = new ClickablePicture(QString::fromLatin1(c.picture), commandHint(c), parent,
                                       c.words ? QString::fromUtf8(c.words) : QString());
        p->setObjectName(QString::fromLatin1(c.name));
        p->setGeometry(c.rect);
        Safe::connect(p, &QAbstractButton::clicked, this, c.handler);
        if (c.shortcut) {
            auto *key = new QShortcut(QKeySequence(QString::fromLatin1(c.shortcut)), this);
            Safe::connect(key, &QShortcut::activated, this, c.handler);
        }
    }
}

void TfrmDiario::buildToolBar(QWidget *pan) {
    // Backgrounds first, so every control lies above them.
    styledBox(pan, "shpContainer", pan->rect(), "background: transparent;");
    // The tool bar is a strip of its own, so it can stay in view on a small
    // screen while the fields scroll under it.
    bar_ = new QWidget(pan);
    bar_->setObjectName("panBarra");
    bar_->setGeometry(0, 0, kPanelWidth, 56);
    styledBox(bar_, "shpSfondo01", {0, 0, kPanelWidth, 56}, "background: transparent;");
    for (int g : toolBarGroups())
        styledBox(bar_, toolBarBoxName(g).toLatin1().constData(), toolBarBox(g), kWhiteBox);

    lblPosizione = new QLabel(bar_);
    lblPosizione->setObjectName("lblPosizione");
    lblPosizione->setGeometry(384, 6, 96, 44);
    lblPosizione->setAlignment(Qt::AlignCenter);
    lblPosizione->setFont(Look::font("Verdana", 14, true));
    lblPosizione->setAccessibleName("Posizione della scheda");
    commands(bar_, CommandPlace::ToolBar);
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
        edit->setAccessibleName(accessibleFieldName(f));
        fields_[f] = edit;
    };

    // Subject row.
    auto *sogg = styledBox(pan, "shpSfondo02", {0, 110, kPanelWidth, 74}, kRowBox);
    pictureLabel(sogg, "icoPaziente", ":/icons/paziente.svg", {8, 17, 40, 40})
        ->setStyleSheet("background: #427AA8; border-radius: 20px;");
    makeField(Paziente, sogg, {56, 6, 340, 20}, {56, 28, 340, 34});
    makeField(Sesso, sogg, {408, 6, 70, 20}, {408, 28, 60, 34});
    makeField(DataNasc, sogg, {480, 6, 170, 20}, {480, 28, 140, 34});
    commands(sogg, CommandPlace::SubjectRow);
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
    commands(peso, CommandPlace::WeightRow);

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
        makeField(Colazione + m, pasti, {52, y, 460, 20}, {52, y + 20, 420, 34});
        // The food table composes the meal: the picture, or Ctrl+K in any of its fields.
        auto *alimenti = new ClickablePicture(":/icons/alimenti.svg", ComponiPasto::kHint, pasti);
        alimenti->setObjectName(QString::fromLatin1(icons[m]).replace("ico", "cmdAlimenti"));
        alimenti->setGeometry(478, y + 20, 34, 34);
        alimenti->setAttribute(Qt::WA_NoMousePropagation);
        connect(alimenti, &QAbstractButton::clicked, this, [this, m] { cmdAlimentiClick(m); });
        connect(alimenti, &ClickablePicture::hovered, this,
                [this] { panInfo->setText(ComponiPasto::kHint); });
        makeField(ColProteine + m, pasti, {524, y, 150, 20}, {524, y + 20, 150, 34});
        makeField(ColGrassi + m, pasti, {682, y, 150, 20}, {682, y + 20, 150, 34});
        makeField(ColCarbo + m, pasti, {840, y, 150, 20}, {840, y + 20, 150, 34});
        makeField(ColKcal + m, pasti, {998, y, 120, 20}, {998, y + 20, 120, 34});
        for (int f : {Colazione, ColProteine, ColGrassi, ColCarbo, ColKcal})
            ComponiPasto::bindKey(fields_[f + m], [this, m] { cmdAlimentiClick(m); });
    }
    styledBox(pasti, "linSepara_G1", {52, 320, 1136, 2}, "background: #427AA8;");
    commands(pasti, CommandPlace::MealsPanel);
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
QString TfrmDiario::fieldText(int schedaField) const { return fields_[schedaField]->text(); }
void TfrmDiario::setFieldText(int schedaField, const QString &text) {
    fields_[schedaField]->setText(text);
}

TScheda TfrmDiario::cardFromFields() const {
    TScheda card;
    for (int f = 0; f < kFieldCount; ++f)
        card[f] = fields_[f]->text();
    return card;
}

void TfrmDiario::showCard(const TScheda &card, qint64 position, const QByteArray &stored) {
    DiaryFile::Place place{position - 1, stored};
    // Called back from a list read earlier: the file as it is now, if the card
    // still stands there, so a save can follow it through later deletions.
    DiaryFile::Place now;
    if (DiaryFile f; stored.size() == Scheda::kSize && f.open(diaryPath(), DiaryFile::Mode::Read) &&
                     f.readPlace(position - 1, now) && now.record == stored)
        place = now;
    showPlace(card, place);
}

void TfrmDiario::showPlace(const TScheda &card, const DiaryFile::Place &place) {
    for (int f = 0; f < kFieldCount; ++f) {
        fields_[f]->setText(card[f]);
        // A long text shows its beginning, not its end.
        fields_[f]->setCursorPosition(0);
    }
    setPosition(place.position + 1, QFileInfo(diaryPath()).size() / Scheda::kSize);
    baseline_ = cardFromFields().toBytes();
    loaded_ = place;
}

void TfrmDiario::setPosition(qint64 position, qint64 count) {
    if (position <= 0) {
        lblPosizione->clear();
        lblPosizione->setAccessibleName(QStringLiteral("Nuova scheda"));
        return;
    }
    lblPosizione->setText(QString::number(position));
    lblPosizione->setAccessibleName(
        QStringLiteral("Scheda %1 di %2").arg(position).arg(qMax(position, count)));
}

bool TfrmDiario::cardChanged() const { return cardFromFields().toBytes() != baseline_; }

bool TfrmDiario::mayLeaveCard(QWidget *asker) {
    if (!cardChanged())
        return true;
    switch (Msg::ask(asker ? asker : this, QStringLiteral("Salvare le modifiche alla scheda?"))) {
    case Msg::Answer::Yes:
        return save();
    case Msg::Answer::No:
        return true;
    default:
        return false;
    }
}

qint64 TfrmDiario::storedCount() const { return QFileInfo(diaryPath()).size() / Scheda::kSize; }

void TfrmDiario::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    if (!e->spontaneous()) {
        qint64 recovered = 0;
        QString setAside;
        {
            DiaryFile f; // puts back what an interrupted save left half done
            f.open(diaryPath(), DiaryFile::Mode::Read);
            recovered = f.recovered();
            setAside = f.setAside();
        }
        reportRecovered(recovered, setAside);
        backUp();
        loadSubject();
        newCard();
    }
}

void TfrmDiario::closeEvent(QCloseEvent *e) {
    if (!mayLeaveCard()) {
        e->ignore();
        return;
    }
    e->accept();
    // A store that fails is reported, and the user still leaves the workspace.
    try {
        storeSubject();
    } catch (const std::exception &x) {
        Msg::error(this, QString::fromUtf8(x.what()));
    }
    emit backToStart();
}

void TfrmDiario::loadSubject() {
    QString problem;
    const DatiPersonali::Values v =
        DatiPersonali::load(Formats::trim(lblFileIni->text()), &problem);
    if (!problem.isEmpty())
        Msg::error(this, problem);
    for (std::size_t i = 0; i < v.size(); ++i) {
        QLineEdit *edit = fields_[DatiPersonali::keys()[i].field];
        edit->setText(v[i]);
        edit->setCursorPosition(0);
    }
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
    setPosition(0, 0);
    baseline_ = cardFromFields().toBytes();
    loaded_ = {};
    fields_[Peso]->setFocus();
    // The weight typed next replaces the "0" instead of following it.
    fields_[Peso]->selectAll();
}

void TfrmDiario::cmdNuovoClick() {
    if (mayLeaveCard())
        newCard();
}

void TfrmDiario::accessError() { Msg::error(this, kAccessError); }
void TfrmDiario::noCards() { Msg::information(this, kNoCards); }

bool TfrmDiario::withDiary(const std::function<bool(DiaryFile &)> &step) {
    bool ok;
    SafeIo::Problem why = SafeIo::Problem::None;
    qint64 recovered = 0;
    QString setAside;
    {
        DiaryFile file;
        ok = file.open(diaryPath(), DiaryFile::Mode::Read) && step(file);
        why = file.problem();
        recovered = file.recovered();
        setAside = file.setAside();
    } // closed before any message
    reportRecovered(recovered, setAside);
    if (!ok)
        fileError(why);
    return ok;
}

void TfrmDiario::fileError(SafeIo::Problem why) {
    switch (why) {
    case SafeIo::Problem::Link:
    case SafeIo::Problem::NotRegular:
    case SafeIo::Problem::TooLarge:
    case SafeIo::Problem::Locked:
        Msg::error(this, SafeIo::message(why, diaryPath()));
        return;
    case SafeIo::Problem::None:
    case SafeIo::Problem::Io:
    // A diary that is gone and cannot be made again (a folder that takes no
    // file) is a folder the user cannot write, as Save says.
    case SafeIo::Problem::Missing:
        break;
    }
    accessError();
}

void TfrmDiario::backUp() {
    const QFileInfo fi(diaryPath());
    if (fi.suffix() != QLatin1String("dia"))
        return;
    dailyCopy_ =
        Backups::startDaily(fi.absolutePath() + u'/', fi.completeBaseName(), QDate::currentDate());
    dailyWatch_->setFuture(dailyCopy_);
}

void TfrmDiario::dailyCopyDone() {
    const QString problem = dailyCopy_.resultCount() > 0 ? dailyCopy_.result() : QString();
    // Told once a run, while its diary is open: a backup never stands in the way of the work.
    static QSet<QString> told;
    if (!problem.isEmpty() && isVisible() && !told.contains(diaryPath())) {
        told.insert(diaryPath());
        Msg::warning(this, problem);
    }
}

void TfrmDiario::waitForDailyCopy() {
    if (!dailyCopy_.isValid() || dailyCopy_.isFinished())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dailyCopy_.waitForFinished();
    QApplication::restoreOverrideCursor();
}

void TfrmDiario::reportRecovered(qint64 card, const QString &setAside) {
    if (!setAside.isEmpty())
        Msg::warning(this, DiaryFile::setAsideMessage(diaryPath(), setAside));
    if (card > 0)
        Msg::information(this, QStringLiteral("Un salvataggio del diario \"%1\" era stato "
                                              "interrotto: la scheda %2 è stata ripristinata "
                                              "com'era prima di quel salvataggio.")
                                   .arg(diaryPath())
                                   .arg(card));
}

bool TfrmDiario::loadCard(DiaryFile &file, qint64 k) {
    DiaryFile::Place place;
    if (!file.readPlace(k, place))
        return false;
    showPlace(TScheda::fromBytes(place.record.constData()), place);
    return true;
}

// A navigation command asks about changes only when it will load a card.
void TfrmDiario::cmdPrimoClick() {
    if (storedCount() > 0 && !mayLeaveCard())
        return;
    bool empty = false;
    if (withDiary([&](DiaryFile &f) { return (empty = f.count() == 0) || loadCard(f, 0); }) &&
        empty)
        noCards();
}

void TfrmDiario::cmdUltimoClick() {
    if (storedCount() > 0 && !mayLeaveCard())
        return;
    bool empty = false;
    if (withDiary([&](DiaryFile &f) {
            const qint64 n = f.count();
            return (empty = n == 0) || loadCard(f, n - 1);
        }) &&
        empty)
        noCards();
}

void TfrmDiario::cmdAvantiClick() {
    {
        const qint64 n = storedCount();
        const QString p = Formats::trim(lblPosizione->text());
        if (n > 0 && (p.isEmpty() || p.toLongLong() < n) && !mayLeaveCard())
            return;
    }
    bool empty = false;
    const QString pos = Formats::trim(lblPosizione->text());
    if (withDiary([&](DiaryFile &f) {
            const qint64 n = f.count();
            if ((empty = n == 0)) {
                setPosition(0, 0);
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
    {
        const QString p = Formats::trim(lblPosizione->text());
        if (storedCount() > 0 && (p.isEmpty() || p.toLongLong() > 1) && !mayLeaveCard())
            return;
    }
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

void TfrmDiario::cmdSalvaClick() { save(); }

bool TfrmDiario::save() {
    // The field being edited gets its leave handling first.
    rules_->settle(focusWidget());
    // Every saved card carries the values computed from its own fields.
    btnCalcolaDiffClick();
    btnCalcolaTotKcal_G1Click();
    if (Formats::trim(fields_[Paziente]->text()).isEmpty()) {
        Msg::warning(this, "Attenzione: per salvare la scheda è necessario indicare il cognome "
                           "e nome.");
        fields_[Paziente]->setFocus();
        return false;
    }
    if (Formats::trim(fields_[Data]->text()).isEmpty()) {
        Msg::warning(this, "Attenzione: per salvare la scheda è necessario indicare la data di "
                           "rilevamento del peso.");
        fields_[Data]->setFocus();
        return false;
    }
    const QString pos = Formats::trim(lblPosizione->text());
    const TScheda card = cardFromFields();
    if (pos.isEmpty()) {
        const QString date = Formats::trim(card[Data]);
        if (CardDates::firstWithDate(diaryPath(), date) > 0 &&
            !Msg::confirm(
                this, QStringLiteral("Esiste già una scheda del %1. Salvare comunque?").arg(date)))
            return false;
    }
    waitForDailyCopy();
    // Finding, checking and writing happen under the diary's lock, in the core.
    DiaryFile::Place at = loaded_;
    at.position = pos.isEmpty() ? -1 : pos.toLongLong() - 1;
    DiaryFile::Result r = DiaryFile::save(diaryPath(), at, card);
    // Each answer holds for the diary as it was asked about: changed again
    // meanwhile, it is asked again.
    while (r.outcome == DiaryFile::Outcome::Changed) {
        reportRecovered(r.recovered, r.setAside);
        if (r.stored.isEmpty()) {
            if (!Msg::confirm(this, (r.surelyDeleted
                                         ? QStringLiteral("La scheda %1 non è più in archivio: "
                                                          "un'altra postazione l'ha eliminata.")
                                         : QStringLiteral("La scheda %1 non è più in archivio "
                                                          "com'era quando è stata aperta: "
                                                          "un'altra postazione l'ha modificata "
                                                          "o eliminata."))
                                            .arg(r.position) +
                                        QStringLiteral(" Salvare la scheda corrente come nuova "
                                                       "scheda?")))
                return false;
            r = DiaryFile::save(diaryPath(), DiaryFile::Place{}, card);
        } else if (Msg::confirm(this, QStringLiteral("La scheda %1 è stata modificata da un'altra "
                                                     "postazione dopo che è stata aperta.\n\n"
                                                     "Sovrascriverla con la scheda corrente?")
                                          .arg(r.position))) {
            r = DiaryFile::save(diaryPath(), r.place, card);
        } else {
            if (Msg::confirm(this, QStringLiteral("Mostrare la scheda archiviata? Le modifiche "
                                                  "non salvate andranno perse.")))
                showPlace(TScheda::fromBytes(r.stored.constData()), r.place);
            return false;
        }
    }
    reportRecovered(r.recovered, r.setAside);
    if (r.outcome == DiaryFile::Outcome::Locked) {
        fileError(SafeIo::Problem::Locked);
        return false;
    }
    if (r.outcome != DiaryFile::Outcome::Saved) {
        fileError(r.problem);
        return false;
    }
    loaded_ = r.place;
    setPosition(r.position, storedCount());
    baseline_ = card.toBytes();
    Msg::information(this, pos.isEmpty()
                               ? QStringLiteral("La scheda corrente è stata inserita in archivio.")
                               : QStringLiteral("Le modifiche apportate alla scheda corrente sono "
                                                "state salvate in archivio."));
    return true;
}

void TfrmDiario::cmdEliminaClick() {
    const QString pos = Formats::trim(lblPosizione->text());
    if (pos.isEmpty()) {
        Msg::information(this, QString::fromUtf8("La scheda corrente non è in archivio: non c'è "
                                                 "nessuna scheda da eliminare."));
        return;
    }
    const qint64 p = pos.toLongLong();
    // The card as loaded, not as edited since: its date names it, and the
    // stored card must still be this one.
    const TScheda loaded = TScheda::fromBytes(baseline_.constData());
    if (!Msg::confirm(this, QString::fromUtf8("Eliminare dall'archivio la scheda del %1?\n\n"
                                              "La scheda non potrà essere recuperata.")
                                .arg(loaded[Data])))
        return;
    waitForDailyCopy();
    DiaryFile::Place at = loaded_;
    at.position = p - 1;
    at.record = loaded.toBytes();
    const DiaryFile::Result r = DiaryFile::removeCard(diaryPath(), at);
    reportRecovered(r.recovered, r.setAside);
    switch (r.outcome) {
    case DiaryFile::Outcome::Saved:
        break;
    case DiaryFile::Outcome::Changed:
        Msg::warning(this, QString::fromUtf8("Attenzione: la scheda in archivio non è più quella "
                                             "mostrata, perché è stata modificata nel frattempo. "
                                             "La scheda non è stata eliminata."));
        return;
    case DiaryFile::Outcome::Locked:
        fileError(SafeIo::Problem::Locked);
        return;
    case DiaryFile::Outcome::Failed:
        fileError(r.problem);
        return;
    }
    // The card that took its place (wherever other deletions had moved it),
    // else the one before, else a new card.
    const qint64 n = storedCount();
    if (n == 0) {
        newCard();
        return;
    }
    withDiary([&](DiaryFile &f) { return loadCard(f, qMin(r.position, n) - 1); });
}

void TfrmDiario::cmdEsciClick() { close(); }

void TfrmDiario::btnCalcolaDiffClick() {
    rules_->settle(focusWidget());
    for (int f : {Peso, Obiettivo})
        if (Formats::trim(fields_[f]->text()).isEmpty())
            fields_[f]->setText("0");
    fields_[Differenza]->setText(
        Calcoli::differenza(fields_[Peso]->text(), fields_[Obiettivo]->text()));
}

void TfrmDiario::btnCalcolaTotKcal_G1Click() {
    rules_->settle(focusWidget());
    std::array<QString, 5> kcal;
    for (int m = 0; m < 5; ++m) {
        QLineEdit *f = fields_[ColKcal + m];
        if (Formats::trim(f->text()).isEmpty())
            f->setText("0");
        kcal[m] = f->text();
    }
    fields_[TotKcal]->setText(Calcoli::totaleKcal(kcal));
}

void TfrmDiario::cmdAlimentiClick(int meal) {
    // The day's total follows the meal, as saving the card would compute it.
    if (ComponiPasto::open(*this, meal))
        btnCalcolaTotKcal_G1Click();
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

void TfrmDiario::cmdAndamentoClick() {
    // A card called back from the chart leaves the one on screen as the search does.
    TrendSource source{diaryPath(), diaryName(), cardChanged(), [this](qint64 k) {
                           if (mayLeaveCard())
                               withDiary([&](DiaryFile &f) { return loadCard(f, k - 1); });
                       }};
    TfrmAndamento frm(std::move(source), this);
    frm.exec();
}

void TfrmDiario::cmdIMCClick() {
    TfrmImc imc(this);
    imc.setValues(Formats::trim(fields_[Peso]->text()), Formats::trim(fields_[Statura]->text()));
    imc.exec();
}

void TfrmDiario::cmdGuidaClick() { showHelp(this, HelpTopic::Diaries); }
