#pragma once

#include "ui/FixedDialog.h"

#include <QAbstractTableModel>

#include <vector>

namespace Merge {
class Session;
}
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;

// The rows of the merge screen: what the other file brings, conflicts first.
class MergeRows : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind : quint8 { Side, Conflict, Added };
    struct Row {
        Kind kind;
        int side;     // the file beside the diary, for Side
        qint64 index; // item of that file, conflict, or theirs card
    };
    enum Column { Esito, Voce, Scelta, kColumns };

    explicit MergeRows(Merge::Session &session, QObject *parent = nullptr);
    const Row &row(int r) const { return rows_[std::size_t(r)]; }
    // The row changed its choice.
    void refresh(int r);
    void refreshAll();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QString date(bool theirs, qint64 k) const;

    Merge::Session &session_;
    std::vector<Row> rows_;
};

// The merge screen: what merging the other file (another diary, a conflict
// copy, a spreadsheet's cards) brings into the diary, shown before anything is
// written. Each conflict is seen side by side, its differing fields marked,
// and settled: keep this diary's card, take the other's, or keep both.
// "Applica" writes the merged diary in one step; "Annulla" writes nothing.
class TfrmUnisci : public FixedDialog {
    Q_OBJECT
public:
    // The session holds the comparison made; `other` names what is merged in.
    TfrmUnisci(Merge::Session &session, const QString &other, QWidget *owner = nullptr);

    void btnApplicaClick();
    void btnAnnullaClick();
    void btnTuttiClick(bool theirs);
    void imgGuidaClick();
    // Whether the diary holds what the other file brought (written now, or already).
    bool merged() const { return merged_; }

private:
    void showRow(int r);
    void choose(int option);
    int currentRow() const;

    Merge::Session &session_;
    MergeRows *rows_;
    QLabel *lblRiepilogo;
    QTableView *tblElenco;
    QLabel *lblDettaglio;
    QTableWidget *tblDettaglio;
    QRadioButton *optNostra;
    QRadioButton *optLoro;
    QRadioButton *optEntrambe;
    QPushButton *btnTuttiNostri;
    QPushButton *btnTuttiLoro;
    QLabel *panInfo;
    bool merged_ = false;
};
