#include "patients/Pazienti.h"

#include "diaries/DiaryList.h"
#include "export/Spreadsheet.h"
#include "lists/PdfFileName.h"
#include "lists/reports/Report.h"
#include "patients/FiguresCache.h"
#include "patients/FolderScan.h"
#include "patients/PatientsModel.h"
#include "plan/ClosedDiary.h"
#include "plan/Piano.h"
#include "storage/Formats.h"
#include "storage/ProgramFolder.h"
#include "storage/SafeIo.h"
#include "ui/ClickablePicture.h"
#include "ui/DialogParts.h"
#include "ui/DiaryPick.h"
#include "ui/Look.h"
#include "ui/MessageFunnel.h"
#include "ui/Page.h"
#include "ui/PrintProgress.h"
#include "ui/ReportPrint.h"
#include "ui/SafeConnect.h"
#include "ui/Shapes.h"
#include "ui_Pazienti.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>

using Patients::Figures;

namespace {
constexpr int kNotSeenChoices[] = {7, 14, 30};
// A refresh asked by the window coming back to the front within this time of
// the last one is left out: showing the window has just read the folder.
constexpr int kStaleMs = 1000;
// One printed line of the table.
constexpr double kPrintLineMm = 3.2;

const QString kHintApri = QStringLiteral("Apre il diario della riga scelta (Invio o doppio clic).");
const QString kHintPiano = QStringLiteral("Il piano alimentare prescritto nel diario della riga "
                                          "scelta.");
const QString kHintAggiorna =
    QStringLiteral("Legge di nuovo la cartella dei diari (F5): solo i diari cambiati.");
const QString kHintStampa =
    QStringLiteral("Stampa la tabella come è mostrata su un foglio A4 orizzontale.");
const QString kHintEsporta = QStringLiteral("Salva la tabella come è mostrata nel foglio "
                                            "elettronico %1 della cartella dei diari.")
                                 .arg(QString::fromLatin1(Overview::kExportFileName));
const QString kHintChiudi = QStringLiteral("Torna alla schermata iniziale.");
const QString kHintGuida = QStringLiteral("Guida");

// Widths fixed once from the columns' own measures: fitting them to the
// contents would measure every cell at each row that arrives.
void fixColumnWidths(QTableView *table) {
    const QFontMetrics cells(table->font()), heads(table->horizontalHeader()->font());
    for (int c = 0; c < Overview::kColumnCount; ++c) {
        const Overview::ColumnInfo &info = Overview::columns()[std::size_t(c)];
        // Figures take a few characters; the names what most of them need.
        const int chars = info.number ? 6 : c == Overview::Diario ? 28 : qMin(info.printWidth, 18);
        const int text = cells.averageCharWidth() * chars;
        const int head = heads.horizontalAdvance(QString::fromUtf8(info.header));
        table->setColumnWidth(c, qMax(text, head) + 24);
    }
}

QString settingsPath() {
    return ProgramFolder::file(QString::fromLatin1(OverviewSettings::kFileName));
}
} // namespace

TfrmPazienti::TfrmPazienti(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::Pazienti>()) {
    // The title's pictures are made before the layout: they come first in
    // the Tab order, as in every window.
    auto *guida = placedPicture(this, "imgGuida", ":/icons/guida.svg", kHintGuida, {});
    auto *esci =
        placedPicture(this, "imgChiudi", ":/icons/chiudi.svg", QStringLiteral("Chiudi"), {});
    ui_->setupUi(this);
    for (ClickablePicture *p : {guida, esci}) {
        p->setFixedSize(40, 40);
        ui_->top->addWidget(p);
    }
    txtFiltro = ui_->txtFiltro;
    cboGiorni = ui_->cboGiorni;
    chkSoloNonVisti = ui_->chkSoloNonVisti;
    cboOrdine = ui_->cboOrdine;
    chkDecrescente = ui_->chkDecrescente;
    stkTabella = ui_->stkTabella;
    tblPazienti = ui_->tblPazienti;
    lblVuoto = ui_->lblVuoto;
    lblConteggio = ui_->lblConteggio;
    panInfo = ui_->panInfo;
    DialogParts::styleBanner(ui_->imgLogo);
    DialogParts::styleGradient(ui_->shpComandi);
    ui_->shpInfo->setStyleSheet(QStringLiteral("#shpInfo { background: %1; border-radius: 6px; }")
                                    .arg(Look::kMediumBlue.name()));
    lblVuoto->setStyleSheet(QStringLiteral("color: %1;").arg(Look::kMediumBlue.name()));
    lblConteggio->setStyleSheet(QStringLiteral("color: %1;").arg(Look::kDarkBlue.name()));

    for (int n : kNotSeenChoices)
        cboGiorni->addItem(QStringLiteral("%1 giorni").arg(n), n);
    for (const Overview::ColumnInfo &c : Overview::columns())
        cboOrdine->addItem(QString::fromUtf8(c.header));
    model_ = new PatientsModel(this);
    filter_ = new PatientsFilter(this);
    filter_->setSourceModel(model_);
    tblPazienti->setModel(filter_);
    // The header's own first choice would be the names backwards.
    tblPazienti->sortByColumn(Overview::Diario, Qt::AscendingOrder);
    tblPazienti->horizontalHeader()->setFont(Look::font("Verdana", 9, true));
    fixColumnWidths(tblPazienti);

    struct Command {
        const char *name, *words, *label;
        const QString &hint;
        void (TfrmPazienti::*handler)();
    };
    const Command list[] = {
        {"btnApri", "APRI DIARIO", "Apri diario", kHintApri, &TfrmPazienti::btnApriClick},
        {"btnPiano", "PIANO", "Piano alimentare", kHintPiano, &TfrmPazienti::btnPianoClick},
        {"btnAggiorna", "AGGIORNA", "Aggiorna", kHintAggiorna, &TfrmPazienti::btnAggiornaClick},
        {"btnStampa", "STAMPA", "Stampa", kHintStampa, &TfrmPazienti::btnStampaClick},
        {"btnEsporta", "ESPORTA", "Esporta", kHintEsporta, &TfrmPazienti::btnEsportaClick},
        {"btnChiudi", "CHIUDI", "Chiudi", kHintChiudi, &TfrmPazienti::btnChiudiClick},
    };
    QWidget *previous = tblPazienti;
    for (const Command &c : list) {
        ClickablePicture *b = wordButton(this, c.name, QString::fromLatin1(c.words),
                                         QString::fromLatin1(c.label), {});
        b->setFixedSize(132, 40);
        b->setToolTip(c.hint);
        ui_->commands->addWidget(b);
        Safe::connect(b, &QAbstractButton::clicked, this, c.handler);
        Safe::connect(b, &ClickablePicture::hovered, this, [this, h = c.hint] { hint(h); });
        setTabOrder(previous, b);
        previous = b;
    }

    Safe::connect(guida, &QAbstractButton::clicked, this, &TfrmPazienti::imgGuidaClick);
    Safe::connect(guida, &ClickablePicture::hovered, this, [this] { hint(kHintGuida); });
    Safe::connect(esci, &QAbstractButton::clicked, this, &TfrmPazienti::btnChiudiClick);
    Safe::connect(esci, &ClickablePicture::hovered, this, [this] { hint(kHintChiudi); });
    Safe::connect(txtFiltro, &QLineEdit::textChanged, this, [this](const QString &text) {
        filter_->setFilterText(text);
        updateView();
    });
    Safe::connect(cboGiorni, &QComboBox::currentIndexChanged, this, &TfrmPazienti::contextChanged);
    Safe::connect(chkSoloNonVisti, &QCheckBox::toggled, this, [this](bool on) {
        filter_->setOnlyNotSeen(on);
        updateView();
    });
    Safe::connect(cboOrdine, &QComboBox::currentIndexChanged, this, &TfrmPazienti::sortChosen);
    Safe::connect(chkDecrescente, &QCheckBox::toggled, this, &TfrmPazienti::sortChosen);
    // A click on a header sorts; the order's fields follow it.
    Safe::connect(tblPazienti->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
                  [this](int column, Qt::SortOrder order) {
                      const QSignalBlocker a(cboOrdine), b(chkDecrescente);
                      cboOrdine->setCurrentIndex(column);
                      chkDecrescente->setChecked(order == Qt::DescendingOrder);
                  });
    Safe::connect(tblPazienti, &QTableView::activated, this, &TfrmPazienti::btnApriClick);
    Safe::connect(tblPazienti->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                  [this](const QModelIndex &current, const QModelIndex &) {
                      if (current.isValid())
                          current_ = model_->row(filter_->mapToSource(current).row()).name;
                  });
    // Rows that cannot be read show their reason over the figures' cells.
    const auto spans = [this] {
        if (spansPending_)
            return;
        spansPending_ = true;
        QTimer::singleShot(0, this, [this] {
            spansPending_ = false;
            updateSpans();
        });
    };
    Safe::connect(filter_, &QAbstractItemModel::layoutChanged, this, spans);
    Safe::connect(filter_, &QAbstractItemModel::modelReset, this, spans);
    Safe::connect(filter_, &QAbstractItemModel::rowsInserted, this, spans);
    Safe::connect(filter_, &QAbstractItemModel::rowsRemoved, this, spans);
    Safe::connect(filter_, &QAbstractItemModel::dataChanged, this, spans);

    setMouseTracking(true);
    updateView();
}

TfrmPazienti::~TfrmPazienti() = default;

QDate TfrmPazienti::today() const { return today_.isValid() ? today_ : QDate::currentDate(); }

void TfrmPazienti::paintEvent(QPaintEvent *) { paintShade(this, Look::kMediumBlue); }

void TfrmPazienti::hint(const QString &text) { panInfo->setText(text); }

void TfrmPazienti::mouseMoveEvent(QMouseEvent *e) {
    // Over the background the hint line empties, as in the other windows.
    panInfo->clear();
    QWidget::mouseMoveEvent(e);
}

void TfrmPazienti::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    if (e->spontaneous())
        return;
    if (!settingsLoaded_) {
        settings_ = OverviewSettings::load(settingsPath());
        settingsLoaded_ = true;
        applySettings();
    }
    // The window is painted first; the rows come after.
    QTimer::singleShot(0, this, [this] {
        Safe::run(this, [this] {
            refresh();
            if (isVisible() && !focusWidget())
                tblPazienti->setFocus();
        });
    });
}

void TfrmPazienti::hideEvent(QHideEvent *e) {
    QWidget::hideEvent(e);
    if (e->spontaneous() || !settingsLoaded_)
        return;
    takeSettings();
}

void TfrmPazienti::closeEvent(QCloseEvent *e) {
    e->accept();
    emit backToStart();
}

void TfrmPazienti::changeEvent(QEvent *e) {
    QWidget::changeEvent(e);
    // Back in front: a diary added, removed or written meanwhile shows.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || !isVisible() || busy_)
        return;
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !busy_ && sinceRefresh_.isValid() && sinceRefresh_.elapsed() > kStaleMs)
            Safe::run(this, [this] { refresh(); });
    });
}

void TfrmPazienti::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
        btnAggiornaClick();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (e->matches(QKeySequence::Find)) {
        txtFiltro->setFocus(Qt::ShortcutFocusReason);
        txtFiltro->selectAll();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfrmPazienti::applySettings() {
    const QSignalBlocker a(txtFiltro), b(cboGiorni), c(chkSoloNonVisti), d(cboOrdine),
        f(chkDecrescente);
    txtFiltro->setText(settings_.filter);
    cboGiorni->setCurrentIndex(qMax(0, cboGiorni->findData(settings_.notSeenDays)));
    chkSoloNonVisti->setChecked(settings_.onlyNotSeen);
    cboOrdine->setCurrentIndex(qMax(0, Overview::columnOf(settings_.sortKey)));
    chkDecrescente->setChecked(settings_.descending);
    filter_->setFilterText(settings_.filter);
    filter_->setOnlyNotSeen(settings_.onlyNotSeen);
    model_->setContext({today(), settings_.notSeenDays});
    sortChosen();
}

void TfrmPazienti::takeSettings() {
    OverviewSettings now;
    now.filter = txtFiltro->text();
    now.notSeenDays = cboGiorni->currentData().toInt();
    now.onlyNotSeen = chkSoloNonVisti->isChecked();
    now.sortKey =
        QString::fromLatin1(Overview::columns()[std::size_t(cboOrdine->currentIndex())].key);
    now.descending = chkDecrescente->isChecked();
    // Written only when something changed; a folder that takes no file keeps
    // the defaults for next time, and says nothing: the table is not at stake.
    if (!(now == settings_) && now.save(settingsPath()))
        settings_ = now;
}

void TfrmPazienti::contextChanged() {
    model_->setContext({today(), cboGiorni->currentData().toInt()});
    filter_->invalidate();
    updateView();
}

void TfrmPazienti::sortChosen() {
    tblPazienti->sortByColumn(cboOrdine->currentIndex(), chkDecrescente->isChecked()
                                                             ? Qt::DescendingOrder
                                                             : Qt::AscendingOrder);
}

void TfrmPazienti::updateSpans() {
    tblPazienti->clearSpans();
    for (int r = 0; r < filter_->rowCount(); ++r) {
        const Figures &f = model_->row(filter_->mapToSource(filter_->index(r, 0)).row());
        if (f.state != Figures::State::Read)
            tblPazienti->setSpan(r, Overview::Paziente, 1,
                                 Overview::kColumnCount - Overview::Paziente);
    }
}

void TfrmPazienti::updateView() {
    const int all = model_->rowCount();
    stkTabella->setCurrentWidget(all == 0 ? static_cast<QWidget *>(lblVuoto) : tblPazienti);
    const Overview::Context &c = model_->context();
    int marked = 0;
    for (const Figures &f : model_->rows())
        marked += f.notSeen(c.today, c.notSeenDays);
    QString text = all == 1 ? QStringLiteral("1 diario nella cartella")
                            : QStringLiteral("%1 diari nella cartella").arg(all);
    if (filter_->rowCount() != all)
        text += QStringLiteral(", %1 mostrati").arg(filter_->rowCount());
    if (marked > 0)
        text += QStringLiteral(", %1 da rivedere (!)").arg(marked);
    lblConteggio->setText(all == 0 ? QString() : text + u'.');
}

std::vector<const Figures *> TfrmPazienti::shownRows(const QString &what) {
    std::vector<const Figures *> out;
    out.reserve(std::size_t(filter_->rowCount()));
    for (int r = 0; r < filter_->rowCount(); ++r)
        out.push_back(&model_->row(filter_->mapToSource(filter_->index(r, 0)).row()));
    if (out.empty())
        Msg::warning(
            this,
            QStringLiteral("Attenzione: la tabella non mostra nessun diario da %1.").arg(what));
    return out;
}

void TfrmPazienti::refresh() {
    if (busy_)
        return;
    busy_ = true;
    const auto done = qScopeGuard([this] {
        busy_ = false;
        sinceRefresh_.start();
    });
    const QString folder = ProgramFolder::path();
    const QString cachePath = folder + QString::fromLatin1(FiguresCache::kFileName);
    std::vector<Figures> known;
    if (!cacheLoaded_) {
        known = FiguresCache::load(cachePath);
        cacheLoaded_ = true;
    } else {
        known = model_->rows();
    }
    const QString keep = current_;
    Patients::FolderScan scan(folder, today());
    scan.plan(known);
    // The cache follows the folder: written when a diary was read, added or
    // went away since it was last read or written.
    cacheStale_ = cacheStale_ || scan.pending() > 0 || scan.reused() != int(known.size());
    known.clear();
    model_->setContext({today(), cboGiorni->currentData().toInt()});
    model_->setRows(scan.rows());
    const auto select = [this, &keep] {
        const int r = model_->rowOf(keep);
        const QModelIndex at =
            r < 0 ? filter_->index(0, 0) : filter_->mapFromSource(model_->index(r, 0));
        if (at.isValid())
            tblPazienti->setCurrentIndex(at);
    };
    select();
    updateView();
    if (scan.pending() > 0) {
        PrintProgress progress(this, QStringLiteral(" Pazienti"),
                               QStringLiteral("Avanzamento della lettura dei diari"));
        const ReportProgress tell =
            progress.counting(QStringLiteral("Lettura del diario %1 di %2 in corso..."));
        scan.read([&](int row) { model_->setRow(row, scan.rows()[std::size_t(row)]); }, tell);
        updateView();
    }
    if (cacheStale_ && FiguresCache::save(cachePath, FiguresCache::format(model_->rows())))
        cacheStale_ = false;
    if (!tblPazienti->currentIndex().isValid())
        select();
}

void TfrmPazienti::btnAggiornaClick() { refresh(); }

std::optional<DiaryList::Chosen> TfrmPazienti::pickedDiary(const QString &button) {
    const QModelIndex at = tblPazienti->currentIndex();
    if (!diaryPicked(this, filter_->rowCount(),
                     at.isValid() && tblPazienti->selectionModel()->isRowSelected(at.row()),
                     button))
        return std::nullopt;
    const QString name = model_->row(filter_->mapToSource(at).row()).name;
    const QString folder = ProgramFolder::path();
    // The open-diary window lists the folder just before; here the row may be
    // older than a deletion on another workstation, and opening would bring
    // the diary back empty.
    if (!DiaryList::names(folder).contains(name)) {
        Msg::warning(this, QStringLiteral("Attenzione: il diario \"%1\" non si trova più nella "
                                          "cartella.")
                               .arg(name));
        refresh();
        return std::nullopt;
    }
    DiaryList::Chosen chosen = DiaryList::choose(folder, name);
    const QFileInfo fi(chosen.diaryPath);
    if (fi.isSymLink() || (fi.exists() && !fi.isFile())) {
        Msg::warning(this, SafeIo::message(fi.isSymLink() ? SafeIo::Problem::Link
                                                          : SafeIo::Problem::NotRegular,
                                           chosen.diaryPath));
        return std::nullopt;
    }
    current_ = name;
    return chosen;
}

void TfrmPazienti::btnApriClick() {
    if (const auto chosen = pickedDiary(QStringLiteral("Apri diario")))
        emit diaryChosen(chosen->diaryPath, chosen->name, chosen->iniPath);
}

void TfrmPazienti::btnPianoClick() {
    const auto chosen = pickedDiary(QStringLiteral("Piano"));
    if (!chosen)
        return;
    // The plan is a file of its own beside the diary: no need to open it.
    ClosedDiary diary(this, chosen->diaryPath, chosen->name, chosen->iniPath);
    TfrmPiano::open(diary);
}

void TfrmPazienti::btnStampaClick() {
    const std::vector<const Figures *> rows = shownRows(QStringLiteral("stampare"));
    if (rows.empty())
        return;
    Report report(QStringLiteral(":/reports/pazienti.json"));
    {
        PrintProgress progress(this);
        const Overview::Context &c = model_->context();
        report.memo("txtTitolo")
            .setText(QStringLiteral("PAZIENTI - %1 - %2")
                         .arg(Formats::date(c.today),
                              rows.size() == 1 ? QStringLiteral("1 diario")
                                               : QStringLiteral("%1 diari").arg(rows.size())));
        report.memo("txtIntestazione").setText(Overview::printHeader());
        ReportObject &lines = report.memo("txtRighe");
        lines.lines = Overview::printLines(rows, c);
        lines.rect.setHeight(lines.lineCount() * kPrintLineMm);
        report.band("MasterData").height = lines.rect.height() + 2;
        report.memo("txtLegenda")
            .setText(QStringLiteral("(!) nessuna scheda da più di %1 giorni.  Kg a settimana: "
                                    "ritmo della media mobile di 7 giorni negli ultimi 30 giorni.")
                         .arg(c.notSeenDays));
        if (!report.prepare(progress.layout()))
            return;
    }
    printReport(report, this,
                PdfFileName::forToday(QStringLiteral("Pazienti"), QStringLiteral("panoramica")));
}

void TfrmPazienti::btnEsportaClick() {
    const std::vector<const Figures *> rows = shownRows(QStringLiteral("esportare"));
    if (rows.empty())
        return;
    const QString path = ProgramFolder::file(QString::fromLatin1(Overview::kExportFileName));
    QString problem;
    bool written;
    {
        WaitCursor wait;
        written = Spreadsheet::write(path, Overview::sheet(rows, model_->context()), &problem);
    }
    if (!written) {
        Msg::warning(this, problem);
        return;
    }
    if (Msg::confirm(this, QStringLiteral("La tabella è stata salvata nel foglio elettronico "
                                          "\"%1\".\r\n\r\nAprire il file adesso?")
                               .arg(QDir::toNativeSeparators(path))))
        emit openAsked(path);
}

void TfrmPazienti::btnChiudiClick() { close(); }

void TfrmPazienti::imgGuidaClick() { emit helpAsked(); }
