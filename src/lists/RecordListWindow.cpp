#include "lists/RecordListWindow.h"

#include "lists/PdfFileName.h"
#include "lists/SummaryEntry.h"
#include "lists/SummaryModel.h"
#include "storage/DiaryFile.h"
#include "storage/Formats.h"
#include "ui/DiaryWorkspace.h"
#include "ui/PrintProgress.h"
#include "ui/ReportPrint.h"
#include "ui/Shapes.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace {
// One printed line of the list: 3.39 mm.
constexpr double kLineUnits = 12.822;
// Room below the last line in the data band: 2.65 mm.
constexpr double kBandExtraUnits = 10;
} // namespace

RecordListWindow::RecordListWindow(DiaryWorkspace *workspace, const QString &caption,
                                   const QSize &client)
    : FixedDialog(workspace->ownerWidget(), "", caption, client), workspace_(workspace),
      panContainer(panel()), model_(new SummaryModel(this)),
      frxReport_(QStringLiteral(":/reports/riepilogo.json")) {}

QListView *RecordListWindow::makeList(QWidget *parent, const QRect &place) {
    auto *list = new QListView(parent);
    list->setGeometry(place);
    setUpList(list);
    return list;
}

void RecordListWindow::setUpList(QListView *list) {
    lstRecords = list;
    lstRecords->setObjectName("lstRecords");
    lstRecords->setAccessibleName("Elenco delle schede");
    QFont courier("Courier New", 12);
    courier.setStyleHint(QFont::TypeWriter);
    lstRecords->setFont(courier);
    lstRecords->setStyleSheet("QListView { color: black; background: white; }");
    // Every item has the same size, so the view never measures 100,000 rows.
    lstRecords->setUniformItemSizes(true);
    model_->setItemHeight(QFontMetrics(courier).height() + 4);
    lstRecords->setModel(model_);
    lstRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    lstRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstRecords->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lstRecords->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lstRecords->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    lstRecords->viewport()->installEventFilter(this);
    lstRecords->installEventFilter(this);
}

QPushButton *RecordListWindow::makeButton(const char *name, const QString &text,
                                          const QRect &place) {
    return dialogButton(panContainer, name, text, place);
}

bool RecordListWindow::eventFilter(QObject *watched, QEvent *event) {
    // A double click anywhere in the list calls back the selected entry: the
    // one under the pointer, if any.
    if (lstRecords && watched == lstRecords->viewport() &&
        event->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex under =
            lstRecords->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (under.isValid())
            selectRow(under.row());
        lstRecordsDblClick();
        return true;
    }
    // Enter in the list calls back the selected entry too.
    if (lstRecords && watched == lstRecords && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            lstRecordsDblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RecordListWindow::fillList() {
    const WaitCursor wait;
    model_->load(workspace_->diaryPath());
    lstRecords->clearSelection();
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

const SummaryList &RecordListWindow::allEntries() {
    if (model_->loading()) {
        const WaitCursor wait;
        model_->waitLoaded();
    }
    return model_->entries();
}

int RecordListWindow::selectedRow() const {
    const QModelIndexList rows = lstRecords->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void RecordListWindow::selectRow(int row) {
    const QModelIndex index = model_->index(row, 0);
    lstRecords->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    lstRecords->scrollTo(index);
}

void RecordListWindow::lstRecordsDblClick() {
    const int row = selectedRow();
    // Changes to the card shown are saved or dropped first; Annulla keeps
    // this window open on its list.
    if (row >= 0 && !workspace_->mayLeaveCard(this))
        return;
    if (row >= 0) {
        // The entry's text is the only link back to its card. Cards without a
        // name take part too; with several equal entries the last one wins.
        const QByteArray wanted = Summary::trimmed(model_->entries().bytes(row)).toByteArray();
        QByteArray entry, found;
        qint64 position = 0;
        DiaryFile::forEachRecord(workspace_->diaryPath(), [&](qint64 k, const char *record) {
            entry.resize(0);
            Summary::appendEntry(record, entry);
            if (Summary::trimmed(entry) == QByteArrayView(wanted)) {
                found = QByteArray(record, Scheda::kSize);
                position = k + 1;
            }
            return true;
        });
        // Only the last match needs writing: after a read failure it is still
        // the card the workspace would show had each match been written in turn.
        if (position > 0)
            workspace_->showCard(TScheda::fromBytes(found.constData()), position, found);
    }
    close();
}

void RecordListWindow::btnStampaClick() {
    {
        PrintProgress progress(this);
        frxReport_.memo("txtTitolo").setText(Formats::trim(workspace_->diaryName()));
        ReportObject &lines = frxReport_.memo("txtRiepilogo");
        lines.setLines(linesOf(allEntries())); // shared with the list, not copied
        lines.setHeight(lines.lineCount() * kLineUnits);
        frxReport_.band("MasterData").setHeight(lines.height() + kBandExtraUnits);
        if (!frxReport_.prepare(progress.layout()))
            return;
    }
    printReport(frxReport_, this,
                PdfFileName::forToday(workspace_->diaryName(), QStringLiteral("diario")));
}

void RecordListWindow::btnChiudiClick() { close(); }

void RecordListWindow::done(int result) {
    model_->clear();
    QDialog::done(result);
}
