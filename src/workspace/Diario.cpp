/*
 * The diary workspace window. It builds a 1200-wide panel of line edits kept in fields_ by Scheda
 * field number, with a tool bar strip and an info strip that stay in view while the panel scrolls.
 * Every command asks session_ for a Step and hands it to tell(), which shows the outcome, asks any
 * question and returns a confirmation that the caller loops back into session_. mayLeaveCard
 * guards each action that replaces the card on screen. A non-spontaneous show starts the session
 * and loads subject, plan and a new card; closing stores the subject and emits backToStart.
 */
#include "workspace/Diario.h"

#include "foods/ComponiPasto.h"
#include "foods/DayNutrients.h"
#include "help/Guida.h"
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
#include "workspace/DatiPersonali.h"
#include "workspace/FieldRules.h"
#include "workspace/PlanFigures.h"
#include "workspace/WorkspaceCommands.h"
#include "workspace/WorkspaceFields.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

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
    // The panel is 830 pixels high; the bars and rows below are placed at fixed coordinates inside
    // it, with the info strip's home at y 790.
    QWidget *pan = makeCentredPanel(this, QSize(kPanelWidth, 830));
    buildToolBar(pan);

    auto *bkgNome = styledBox(
        pan, "bkgNome", {0, 64, kPanelWidth, 40},
        QStringLiteral("background: %1; border-radius: 6px;").arg(Look::kMediumBlue.name()));
    // The label is a child of its blue box, so its geometry is relative to the box and covers all
    // of it.
    lblNome = new QLabel("Nome Diario", bkgNome);
    lblNome->setObjectName("lblNome");
    lblNome->setGeometry(0, 0, kPanelWidth, 40);
    lblNome->setAlignment(Qt::AlignCenter);
    lblNome->setFont(Look::font("Verdana", 16, true));
    lblNome->setStyleSheet(QStringLiteral("color: %1;").arg(Look::kYellow.name()));

    buildFields(pan);

    shpInfo_ = styledBox(
        pan, "shpInfo", {0, 790, kPanelWidth, 40},
        QStringLiteral("background: %1; border-radius: 6px;").arg(Look::kMediumBlue.name()));
    // panInfo is also handed to FieldRules below, which writes the field hints into it.
    panInfo = new QLabel("Pronto per archiviare una nuova scheda...", shpInfo_);
    panInfo->setObjectName("panInfo");
    panInfo->setGeometry(12, 0, kPanelWidth - 24, 40);
    panInfo->setFont(Look::font("Tahoma", 12));
    panInfo->setStyleSheet("color: white;");

    // These hidden labels hold the diary and ini paths that setDiary writes; they are never shown.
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

    // Its finished signal reports the daily copy; the future itself is set in showEvent.
    dailyWatch_ = new QFutureWatcher<QString>(this);
    Safe::connect(dailyWatch_, &QFutureWatcher<QString>::finished, this,
                  &TfrmDiario::dailyCopyDone);

    // Looks for the nearest QScrollArea above the panel; without one, the bars never move and
    // bringIntoView does nothing.
    for (QWidget *w = pan->parentWidget(); w && !scroll_; w = w->parentWidget())
        scroll_ = qobject_cast<QScrollArea *>(w);
    if (scroll_) {
        QScrollBar *v = scroll_->verticalScrollBar();
        Safe::connect(v, &QScrollBar::valueChanged, this, &TfrmDiario::keepBarsInView);
        Safe::connect(v, &QScrollBar::rangeChanged, this, &TfrmDiario::keepBarsInView);
        // A field reached by the keyboard comes out from under the bars, also
        // when a new size of the window changes what scrolls.
        Safe::connect(v, &QScrollBar::rangeChanged, this, [this] { bringIntoView(focusWidget()); });
        // focusChanged comes from the whole application, so bringIntoView first drops widgets that
        // belong to other windows.
        Safe::connect(qApp, &QApplication::focusChanged, this,
                      [this](QWidget *, QWidget *now) { bringIntoView(now); });
    }
}

// Disconnecting from qApp here means focus changes while the child widgets are destroyed no longer
// reach this window's lambdas.
TfrmDiario::~TfrmDiario() { disconnect(qApp, nullptr, this, nullptr); }

void TfrmDiario::bringIntoView(QWidget *field) {
    // Skips fields in other windows, fields inside the tool bar itself, and anything outside the
    // scrolled widget.
    if (!scroll_ || !field || field->window() != this || bar_->isAncestorOf(field) ||
        !scroll_->widget()->isAncestorOf(field))
        return;
    // Between the bars, with a little room; the area's own ensureWidgetVisible()
    // looks only at the text cursor.
    QScrollBar *v = scroll_->verticalScrollBar();
    // r is the field's rectangle in the coordinates of the scrolled widget, which are the scroll
    // bar's value units.
    const QRect r(field->mapTo(scroll_->widget(), QPoint(0, 0)), field->size());
    // Example: a field at y 700 and 34 high, a 56-high bar, a 40-high info strip, a 500-high
    // viewport and value 0. top is 636 and bottom is 733 + 48 = 781, which is at least 500, so the
    // value becomes 282 and the field ends 8 pixels above the strip.
    const int top = r.top() - bar_->height() - 8;
    const int bottom = r.bottom() + shpInfo_->height() + 8;
    // Scrolling up takes precedence when the field is above the visible part; scrolling down
    // happens only when its bottom would fall under the info strip.
    if (top < v->value())
        v->setValue(top);
    else if (bottom >= v->value() + scroll_->viewport()->height())
        v->setValue(bottom - scroll_->viewport()->height() + 1);
}

void TfrmDiario::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    // A new size changes the viewport, so both bars are placed again.
    keepBarsInView();
}

void TfrmDiario::keepBarsInView() {
    if (!scroll_)
        return;
    QWidget *pan = bar_->parentWidget();
    // The panel's part in view, in the panel's own coordinates.
    const QRect seen(pan->mapFrom(scroll_->viewport(), QPoint(0, 0)), scroll_->viewport()->size());
    // The info strip's home is the panel's foot: 830 − 40 = 790.
    const int infoHome = pan->height() - shpInfo_->height();
    // The bar follows the top of the view but stays inside the panel; with the panel scrolled by
    // 200, the bar sits at y 200.
    bar_->move(0, qBound(0, seen.top(), infoHome));
    // The strip sits at the view's bottom edge but never below its home: with a 500-high viewport
    // scrolled by 200, seen.bottom() is 699 and the strip moves to 660.
    shpInfo_->move(0, qBound(0, seen.bottom() + 1 - shpInfo_->height(), infoHome));
    // Raised so that the fields scrolling under them are painted below them.
    bar_->raise();
    shpInfo_->raise();
}

void TfrmDiario::commands(QWidget *parent, CommandPlace place) {
    // Only the commands whose place matches are built, so each row of the window calls this with
    // its own place and parent.
    for (const WorkspaceCommand &c : workspaceCommands()) {
        if (c.place != place)
            continue;
        // words is optional in the table; a null pointer gives an empty string.
        auto *p = new ClickablePicture(QString::fromLatin1(c.picture), commandHint(c), parent,
                                       c.words ? QString::fromUtf8(c.words) : QString());
        p->setObjectName(QString::fromLatin1(c.name));
        p->setGeometry(c.rect);
        Safe::connect(p, &QAbstractButton::clicked, this, c.handler);
        if (c.shortcut) {
            // The shortcut belongs to the window, not to the picture, so it works wherever the
            // focus is inside the window.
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
    // One white box per tool bar group, named and placed by that group's number.
    for (int g : toolBarGroups())
        styledBox(bar_, toolBarBoxName(g).toLatin1().constData(), toolBarBox(g), kWhiteBox);

    // Shows the card's number, or nothing for a new card; setPosition keeps its accessible name in
    // step with it.
    lblPosizione = new QLabel(bar_);
    lblPosizione->setObjectName("lblPosizione");
    lblPosizione->setGeometry(384, 6, 96, 44);
    lblPosizione->setAlignment(Qt::AlignCenter);
    lblPosizione->setFont(Look::font("Verdana", 14, true));
    lblPosizione->setAccessibleName("Posizione della scheda");
    commands(bar_, CommandPlace::ToolBar);
}

void TfrmDiario::buildFields(QWidget *pan) {
    // Creates the edit and its buddy label for Scheda field f and stores the edit in fields_[f].
    // cardFromFields and display read all kFieldCount entries, so every field must be made through
    // this lambda.
    auto makeField = [&](int f, QWidget *parent, QRect labelPlace, QRect editPlace) {
        const FieldRow &row = FieldTable::row(f);
        const WorkspaceField look = workspaceField(f);
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QString::fromLatin1(row.control));
        edit->setGeometry(editPlace);
        // Typing is limited to row.width characters.
        edit->setMaxLength(row.width);
        edit->setFont(Look::font("Verdana", look.pointSize, true));
        // The table decides which fields the user cannot type into.
        edit->setReadOnly(FieldTable::readOnly(row));
        if (look.centred)
            edit->setAlignment(Qt::AlignCenter);
        auto *label = new QLabel(QString::fromUtf8(row.label), parent);
        label->setObjectName(QString::fromLatin1(look.labelName));
        label->setGeometry(labelPlace);
        label->setFont(Look::font("Verdana", 10));
        label->setBuddy(edit);
        // The spoken name, when the table gives one, replaces the label for screen readers.
        edit->setAccessibleName(QString::fromUtf8(row.spoken ? row.spoken : row.label));
        fields_[f] = edit;
    };

    // Subject row.
    auto *sogg = styledBox(pan, "shpSfondo02", {0, 110, kPanelWidth, 74}, kRowBox);
    pictureLabel(sogg, "icoPaziente", ":/icons/paziente.svg", {8, 17, 40, 40})
        ->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 20px;").arg(Look::kMediumBlue.name()));
    makeField(Paziente, sogg, {56, 6, 340, 20}, {56, 28, 340, 34});
    makeField(Sesso, sogg, {408, 6, 70, 20}, {408, 28, 60, 34});
    makeField(DataNasc, sogg, {480, 6, 170, 20}, {480, 28, 140, 34});
    // Created at this point among the row's children, between the date of birth and the height.
    commands(sogg, CommandPlace::SubjectRow);
    makeField(Statura, sogg, {672, 6, 130, 20}, {672, 28, 110, 34});
    makeField(Recapito, sogg, {796, 6, 390, 20}, {796, 28, 392, 34});

    // Weight row.
    auto *peso = styledBox(pan, "shpSfondo03", {0, 190, kPanelWidth, 80}, kRowBox);
    pictureLabel(peso, "icoBilancia", ":/icons/bilancia.svg", {8, 20, 40, 40})
        ->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 20px;").arg(Look::kMediumBlue.name()));
    makeField(Peso, peso, {56, 6, 160, 20}, {56, 28, 110, 40});
    // An empty picture path leaves a plain label that carries the unit as text.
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
        // Each meal row is 62 high, so the rows start at y 6, 68, 130, 192 and 254.
        const int y = 6 + m * 62;
        pictureLabel(pasti, icons[m], QStringLiteral(":/icons/%1.svg").arg(svgs[m]),
                     {8, y + 18, 36, 36});
        // Meal m uses the m-th field after Colazione; the four nutrient columns below are offset
        // by m in the same way.
        makeField(Colazione + m, pasti, {52, y, 460, 20}, {52, y + 20, 420, 34});
        // The food table composes the meal: the picture, or Ctrl+K in any of its fields.
        auto *alimenti = new ClickablePicture(":/icons/alimenti.svg", ComponiPasto::kHint, pasti);
        // For example, icoPranzo_G1 gives cmdAlimentiPranzo_G1.
        alimenti->setObjectName(QString::fromLatin1(icons[m]).replace("ico", "cmdAlimenti"));
        alimenti->setGeometry(478, y + 20, 34, 34);
        // Keeps the picture's mouse events from reaching the meals panel underneath.
        alimenti->setAttribute(Qt::WA_NoMousePropagation);
        Safe::connect(alimenti, &QAbstractButton::clicked, this,
                      [this, m] { cmdAlimentiClick(m); });
        Safe::connect(alimenti, &ClickablePicture::hovered, this,
                      [this] { panInfo->setText(ComponiPasto::kHint); });
        makeField(ColProteine + m, pasti, {524, y, 150, 20}, {524, y + 20, 150, 34});
        makeField(ColGrassi + m, pasti, {682, y, 150, 20}, {682, y + 20, 150, 34});
        makeField(ColCarbo + m, pasti, {840, y, 150, 20}, {840, y + 20, 150, 34});
        makeField(ColKcal + m, pasti, {998, y, 120, 20}, {998, y + 20, 120, 34});
        // bindKey needs fields_[f + m] to exist already, so this loop follows the row's makeField
        // calls.
        for (int f : {Colazione, ColProteine, ColGrassi, ColCarbo, ColKcal})
            ComponiPasto::bindKey(fields_[f + m], [this, m] { cmdAlimentiClick(m); });
    }
    styledBox(pasti, "linSepara_G1", {52, 320, 1136, 2},
              QStringLiteral("background: %1;").arg(Look::kMediumBlue.name()));
    commands(pasti, CommandPlace::MealsPanel);
    // The total sits under the separator line, aligned with the calorie column.
    makeField(TotKcal, pasti, {900, 326, 100, 20}, {998, 332, 190, 40});
    buildPlanFigures(pasti);

    // Activity and notes row.
    auto *note = styledBox(pan, "shpSfondo04", {0, 666, kPanelWidth, 118}, kRowBox);
    // The label leaves the rest of its row to the day's nutrients.
    makeField(Attivita, note, {12, 4, 200, 20}, {12, 24, 1176, 32});
    makeField(Note, note, {12, 60, 400, 20}, {12, 80, 1176, 32});
    buildDayNutrients(note);
}

void TfrmDiario::paintEvent(QPaintEvent *) { paintShade(this, Look::kMediumBlue); }

void TfrmDiario::setDiary(const QString &diaryPath, const QString &name, const QString &iniPath) {
    session_.setDiary(diaryPath, name, iniPath);
    lblFile->setText(session_.diaryPath());
    lblNome->setText(session_.name());
    lblFileIni->setText(session_.iniPath());
}

QString TfrmDiario::position() const {
    // A position of 0 or less means a new card, which shows as an empty string.
    return session_.position() > 0 ? QString::number(session_.position()) : QString();
}

// schedaField must be a Scheda field number below kFieldCount; no range check is made.
QString TfrmDiario::fieldText(int schedaField) const { return fields_[schedaField]->text(); }
void TfrmDiario::setFieldText(int schedaField, const QString &text) {
    fields_[schedaField]->setText(text);
}

TScheda TfrmDiario::cardFromFields() const {
    TScheda card;
    // The card's layout is the field numbering, so field f of the card is the text of fields_[f].
    for (int f = 0; f < kFieldCount; ++f)
        card[f] = fields_[f]->text();
    return card;
}

void TfrmDiario::showCard(const TScheda &card, qint64 position, const QByteArray &stored) {
    // The session adopts the card first because display reads its position and count.
    session_.adopt(card, position, stored);
    display(card);
}

void TfrmDiario::display(const TScheda &card) {
    for (int f = 0; f < kFieldCount; ++f) {
        fields_[f]->setText(card[f]);
        // A long text shows its beginning, not its end.
        fields_[f]->setCursorPosition(0);
    }
    // The position label and the day's nutrients follow every display, whether of a stored card or
    // a new one.
    setPosition(session_.position(), session_.count());
    refreshDayNutrients();
}

void TfrmDiario::setPosition(qint64 position, qint64 count) {
    if (position <= 0) {
        // A new card has no number to show, but screen readers still hear what it is.
        lblPosizione->clear();
        lblPosizione->setAccessibleName(QStringLiteral("Nuova scheda"));
        return;
    }
    lblPosizione->setText(QString::number(position));
    // qMax keeps the spoken total from falling below the position: position 5 with count 3 reads
    // "Scheda 5 di 5".
    lblPosizione->setAccessibleName(
        QStringLiteral("Scheda %1 di %2").arg(position).arg(qMax(position, count)));
}

// Compares what the fields hold now with the session's record of the card.
bool TfrmDiario::cardChanged() const { return session_.changed(cardFromFields()); }

bool TfrmDiario::mayLeaveCard(QWidget *asker) {
    if (!cardChanged())
        return true;
    // Msg::saveFirst decides from the answer whether to call save(); this window asks when no
    // other asker is given.
    return Msg::saveFirst(asker ? asker : this, QStringLiteral("Salvare le modifiche alla scheda?"),
                          [this] { return save(); });
}

void TfrmDiario::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // Only a show made by the program, not one the window system sends on restore, starts the
    // session and loads. newCard reads the fields, so it comes after loadSubject has filled them.
    if (!e->spontaneous()) {
        reportRecovered(session_.start());
        dailyWatch_->setFuture(session_.dailyCopy());
        loadSubject();
        loadPlan();
        newCard();
    }
}

void TfrmDiario::buildPlanFigures(QWidget *mealsPanel) {
    // PlanFigures gets fields_, so the meal fields must already exist when it is built.
    plan_ = new PlanFigures(mealsPanel, fields_, this);
}

void TfrmDiario::buildDayNutrients(QWidget *notesRow) {
    // Right under the meals, beside the activity's label: the meals panel's
    // rows are full.
    lblNutrientiGiorno = new QLabel(notesRow);
    lblNutrientiGiorno->setObjectName("lblNutrientiGiorno");
    lblNutrientiGiorno->setGeometry(220, 4, 968, 20);
    lblNutrientiGiorno->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblNutrientiGiorno->setFont(Look::font("Verdana", 9));
    lblNutrientiGiorno->setStyleSheet(QStringLiteral("color: %1;").arg(Look::kDarkBlue.name()));
    lblNutrientiGiorno->setAccessibleName(
        QStringLiteral("Fibre, zuccheri, grassi saturi e sale del giorno"));
    lblNutrientiGiorno->hide();
    // A meal typed over no longer is what its foods give.
    for (int m = 0; m < MealMemory::kMeals; ++m)
        for (int f : MealMemory::fields(m))
            Safe::connect(fields_[f], &QLineEdit::textChanged, this,
                          &TfrmDiario::refreshDayNutrients);
}

void TfrmDiario::refreshDayNutrients() {
    // Computed from the fields on screen and the session's meals; an empty result hides the label.
    const QString text = DayNutrients::of(cardFromFields(), session_.meals()).text();
    lblNutrientiGiorno->setText(text);
    lblNutrientiGiorno->setAccessibleDescription(text);
    lblNutrientiGiorno->setVisible(!text.isEmpty());
}

void TfrmDiario::setMeals(const CardMeals &meals) {
    // The session's meals change first because refreshDayNutrients reads them.
    session_.setMeals(meals);
    refreshDayNutrients();
}

void TfrmDiario::loadPlan() {
    // A problem loading the plan is shown here; planChanged reloads without telling.
    if (const QString problem = plan_->load(session_.diaryPath()); !problem.isEmpty())
        Msg::warning(this, problem);
}

// Told at most once, when the diary is shown: the plan window names the file itself.
void TfrmDiario::planChanged() { plan_->load(session_.diaryPath()); }

void TfrmDiario::closeEvent(QCloseEvent *e) {
    // A save that is refused or fails keeps the window open.
    if (!mayLeaveCard()) {
        e->ignore();
        return;
    }
    e->accept();
    // A store that fails is reported, and the user still leaves the workspace.
    storeSubject();
    // Emitted after the subject is stored, whatever the store's result.
    emit backToStart();
}

void TfrmDiario::loadSubject() {
    const Result<DatiPersonali::Values> subject = session_.loadSubject();
    // Even when loading fails, subject.value is still written into the fields.
    if (!subject.ok())
        Msg::error(this, subject.status.message());
    // The i-th value goes to the field named by the i-th key of DatiPersonali::keys();
    // storeSubject reads them back with the same mapping.
    for (std::size_t i = 0; i < subject.value.size(); ++i) {
        QLineEdit *edit = fields_[DatiPersonali::keys()[i].field];
        edit->setText(subject.value[i]);
        edit->setCursorPosition(0);
    }
}

void TfrmDiario::storeSubject() {
    DatiPersonali::Values v;
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = fields_[DatiPersonali::keys()[i].field]->text();
    if (const Status stored = session_.storeSubject(v); !stored)
        Msg::error(this, stored.message());
}

void TfrmDiario::newCard() {
    // The session builds the new card from the current fields and today's date.
    display(session_.newCard(cardFromFields(), Formats::today()));
    fields_[Peso]->setFocus();
    // The weight typed next replaces the "0" instead of following it.
    fields_[Peso]->selectAll();
}

void TfrmDiario::cmdNuovoClick() {
    // Nothing happens when the user refuses to leave the changed card.
    if (mayLeaveCard())
        newCard();
}

void TfrmDiario::fileError(SafeIo::Problem why) {
    // Problems that have a message of their own name the diary file; every other kind, including
    // Missing, shows the generic access error.
    switch (why) {
    case SafeIo::Problem::Link:
    case SafeIo::Problem::NotRegular:
    case SafeIo::Problem::TooLarge:
    case SafeIo::Problem::Locked:
        Msg::error(this, SafeIo::message(why, session_.diaryPath()));
        return;
    case SafeIo::Problem::None:
    case SafeIo::Problem::Io:
    case SafeIo::Problem::Invalid:
    // A diary that is gone and cannot be made again (a folder that takes no
    // file) is a folder the user cannot write, as Save says.
    case SafeIo::Problem::Missing:
        break;
    }
    Msg::error(this, kAccessError);
}

void TfrmDiario::dailyCopyDone() {
    // Told once a run, while its diary is open.
    if (!isVisible())
        return;
    if (const QString problem = session_.dailyCopyProblemToTell(); !problem.isEmpty())
        Msg::warning(this, problem);
}

void TfrmDiario::waitForDailyCopy() {
    busy([this] {
        session_.waitForDailyCopy();
        // Returns an empty Step only because busy needs one; the result is not used.
        return DiarySession::Step();
    });
}

DiarySession::Step TfrmDiario::busy(const std::function<DiarySession::Step()> &step) {
    // The wait cursor appears only while the session reports work in progress; the scope guard
    // restores it even when step throws.
    if (!session_.working())
        return step();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    return step();
}

void TfrmDiario::reportRecovered(const DiarySession::Step &step) {
    // Files set aside while reading the diary are named in a warning; a card restored from an
    // interrupted save is named in a message.
    if (!step.setAside.isEmpty())
        Msg::warning(this, DiaryFile::setAsideMessage(session_.diaryPath(), step.setAside));
    if (step.recovered > 0)
        Msg::information(this, QStringLiteral("Un salvataggio del diario \"%1\" era stato "
                                              "interrotto: la scheda %2 è stata ripristinata "
                                              "com'era prima di quel salvataggio.")
                                   .arg(session_.diaryPath())
                                   .arg(step.recovered));
}

std::optional<DiarySession::Confirmed> TfrmDiario::tell(const DiarySession::Step &step) {
    using O = DiarySession::Outcome;
    using C = DiarySession::Confirmed;
    reportRecovered(step);
    // Returns the confirmation on Yes and nothing otherwise, which ends the caller's loop.
    const auto ask = [this](const QString &question, C yes) -> std::optional<C> {
        if (Msg::confirm(this, question))
            return yes;
        return std::nullopt;
    };
    // Warns and puts the focus on the field that is missing, so the user can type it at once.
    const auto stop = [this](const QString &warning, int field) {
        Msg::warning(this, warning);
        fields_[field]->setFocus();
    };
    switch (step.outcome) {
    case O::Shown:
        display(step.card);
        if (const QString p = session_.mealsProblemToTell(); !p.isEmpty())
            Msg::warning(this, p);
        break;
    case O::NothingToDo:
        break;
    case O::NoCards:
        // The position label is cleared only when the screen holds a new card.
        if (session_.position() == 0)
            setPosition(0, 0);
        Msg::information(this, kNoCards);
        break;
    case O::NeedsName:
        stop(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il cognome e "
                            "nome."),
             Paziente);
        break;
    case O::NeedsDate:
        stop(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare la data di "
                            "rilevamento del peso."),
             Data);
        break;
    case O::DuplicateDate:
        return ask(QStringLiteral("Esiste già una scheda del %1. Salvare comunque?")
                       .arg(Formats::trim(step.card[Data])),
                   C::DuplicateDate);
    case O::ChangedElsewhere:
        // Declining to overwrite leads to a second offer, loading the stored card through tell
        // again; in that case nothing is returned, so no save is retried.
        if (const auto yes = ask(QStringLiteral("La scheda %1 è stata modificata da un'altra "
                                                "postazione dopo che è stata aperta.\n\n"
                                                "Sovrascriverla con la scheda corrente?")
                                     .arg(step.position),
                                 C::Overwrite))
            return yes;
        if (Msg::confirm(this, QStringLiteral("Mostrare la scheda archiviata? Le modifiche non "
                                              "salvate andranno perse.")))
            tell(session_.showStored());
        break;
    case O::Gone:
        // surelyDeleted only chooses the wording; both wordings offer to save the card as a new
        // one.
        return ask((step.surelyDeleted
                        ? QStringLiteral("La scheda %1 non è più in archivio: un'altra postazione "
                                         "l'ha eliminata.")
                        : QStringLiteral("La scheda %1 non è più in archivio com'era quando è "
                                         "stata aperta: un'altra postazione l'ha modificata o "
                                         "eliminata."))
                           .arg(step.position) +
                       QStringLiteral(" Salvare la scheda corrente come nuova scheda?"),
                   C::AsNew);
    case O::Saved:
    case O::Inserted:
        // The new position comes from the step, and the count from the session after the save.
        setPosition(step.position, session_.count());
        Msg::information(this, step.outcome == O::Inserted
                                   ? QStringLiteral("La scheda corrente è stata inserita in "
                                                    "archivio.")
                                   : QStringLiteral("Le modifiche apportate alla scheda corrente "
                                                    "sono state salvate in archivio."));
        // The card was saved, but a problem storing its meals still gets a warning.
        if (!step.mealsProblem.isEmpty())
            Msg::warning(this, step.mealsProblem);
        break;
    case O::NotInDiary:
        Msg::information(this, QStringLiteral("La scheda corrente non è in archivio: non c'è "
                                              "nessuna scheda da eliminare."));
        break;
    case O::ConfirmRemoval:
        // The first removal step asks for confirmation; a Yes comes back to cmdEliminaClick as
        // C::Removal.
        return ask(QStringLiteral("Eliminare dall'archivio la scheda del %1?\n\n"
                                  "La scheda non potrà essere recuperata.")
                       .arg(step.card[Data]),
                   C::Removal);
    case O::NotRemoved:
        Msg::warning(this, QStringLiteral("Attenzione: la scheda in archivio non è più quella "
                                          "mostrata, perché è stata modificata nel frattempo. "
                                          "La scheda non è stata eliminata."));
        break;
    case O::Removed:
        // The card that took its place (wherever other deletions had moved it),
        // else the one before, else a new card.
        if (const qint64 n = session_.count(); n == 0)
            newCard();
        else
            tell(session_.goTo(qMin(step.position, n)));
        break;
    case O::Locked:
    case O::Failed:
        // Locked and Failed carry the file problem inside their status.
        fileError(step.status.problem());
        break;
    }
    return std::nullopt;
}

// A navigation command asks about changes only when it will load a card.
void TfrmDiario::go(DiarySession::Move move) {
    // session_.leaves(move) tells whether the move would load another card.
    if (session_.leaves(move) && !mayLeaveCard())
        return;
    // Each Step of a move goes through tell, which shows the card or reports that there is none.
    tell(session_.move(move));
}

void TfrmDiario::cmdPrimoClick() { go(DiarySession::Move::First); }
void TfrmDiario::cmdUltimoClick() { go(DiarySession::Move::Last); }
void TfrmDiario::cmdAvantiClick() { go(DiarySession::Move::Next); }
void TfrmDiario::cmdIndietroClick() { go(DiarySession::Move::Previous); }

void TfrmDiario::cmdSalvaClick() { save(); }

bool TfrmDiario::save() {
    // The field being edited gets its leave handling first.
    rules_->settle(focusWidget());
    // Every saved card carries the values computed from its own fields.
    btnCalcolaDiffClick();
    btnCalcolaTotKcal_G1Click();
    // The card is read once, after the computed fields are filled, and every retry saves that same
    // card.
    const TScheda card = cardFromFields();
    // The loop ends when tell returns no confirmation: each Yes retries the save with that
    // confirmation, for example DuplicateDate followed by Saved.
    DiarySession::Step step = busy([&] { return session_.save(card); });
    while (const auto yes = tell(step))
        step = busy([&] { return session_.save(card, *yes); });
    // A save keeps only the meals the card still holds.
    refreshDayNutrients();
    // This is the value the lambda in mayLeaveCard hands to Msg::saveFirst.
    return step.outcome == DiarySession::Outcome::Saved ||
           step.outcome == DiarySession::Outcome::Inserted;
}

void TfrmDiario::cmdEliminaClick() {
    DiarySession::Step step = session_.remove();
    // Each Yes repeats the removal with the confirmation returned by tell.
    while (const auto yes = tell(step))
        step = busy([&] { return session_.remove(*yes); });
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
        // The same rule applies to each meal's calories: empty becomes 0 before the five are added
        // up.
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

void TfrmDiario::impDataNascClick() { openCalendar(CalendarField::BirthDate); }

void TfrmDiario::openCalendar(CalendarField target) {
    // Owned by the unique_ptr and deleted after exec() returns; the dialog writes the date into
    // the field itself.
    const auto cal = std::make_unique<TfrmCalendario>(this, target);
    cal->exec();
}

void TfrmDiario::btnFocusClick() {
    // Trims the name field in place.
    fields_[Paziente]->setText(Formats::trim(fields_[Paziente]->text()));
}

void TfrmDiario::cmdAndamentoClick() {
    // A card called back from the chart leaves the one on screen as the search does.
    TrendSource source{session_.diaryPath(), session_.name(), cardChanged(), [this](qint64 k) {
                           if (mayLeaveCard())
                               tell(session_.goTo(k));
                       }};
    // The source is moved into the dialog, which runs modally over this window.
    TfrmAndamento frm(std::move(source), this);
    frm.exec();
}

void TfrmDiario::cmdGuidaClick() { showHelp(this, HelpTopic::Diaries); }
