#pragma once

#include "diaries/DiaryList.h"
#include "patients/OverviewSettings.h"
#include "patients/PatientFigures.h"

#include <QDate>
#include <QElapsedTimer>
#include <QWidget>

#include <memory>
#include <optional>

class ClickablePicture;
class PatientsFilter;
class PatientsModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;
namespace Ui {
class Pazienti;
}

// The patients overview: one row per diary of the data folder with the
// figures of its latest cards, for whoever follows many people. Rows are read
// from the diaries (or from the summary cache while a diary is unchanged) and
// shown as they come; a diary opens in the workspace from here.
class TfrmPazienti : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPazienti(QWidget *parent = nullptr);
    ~TfrmPazienti() override;

    // Lists the folder again and reads the diaries that changed.
    void refresh();
    void btnApriClick();
    // "Piano alimentare" of the diary of the row chosen, without opening it.
    void btnPianoClick();
    void btnAggiornaClick();
    void btnStampaClick();
    void btnEsportaClick();
    void btnChiudiClick();
    void imgGuidaClick();

    // The day the figures are read for; tests fix it (invalid: today).
    void setToday(const QDate &day) { today_ = day; }
    QDate today() const;

signals:
    void backToStart();
    // A diary was chosen for the workspace, as the open-diary window says it.
    void diaryChosen(const QString &diaryPath, const QString &name, const QString &iniPath);
    void helpAsked();
    // The exported file, to be opened by the desktop.
    void openAsked(const QString &path);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    void applySettings();
    void takeSettings();
    void contextChanged();
    void sortChosen();
    void updateView();
    void updateSpans();
    void hint(const QString &text);
    // The diary of the row chosen, still in the folder and a plain file; none
    // when not, said so to the user for the command `button`.
    std::optional<DiaryList::Chosen> pickedDiary(const QString &button);
    // The rows shown, in their order; none is said so, for the command `what`.
    std::vector<const Patients::Figures *> shownRows(const QString &what);

    std::unique_ptr<Ui::Pazienti> ui_;
    PatientsModel *model_;
    PatientsFilter *filter_;
    QLineEdit *txtFiltro;
    QComboBox *cboGiorni;
    QCheckBox *chkSoloNonVisti;
    QComboBox *cboOrdine;
    QCheckBox *chkDecrescente;
    QStackedWidget *stkTabella;
    QTableView *tblPazienti;
    QLabel *lblVuoto;
    QLabel *lblConteggio;
    QLabel *panInfo;

    OverviewSettings settings_;
    bool settingsLoaded_ = false;
    bool cacheLoaded_ = false;
    bool busy_ = false;
    bool spansPending_ = false;
    bool cacheStale_ = false; // the cache file holds less than the rows
    QString current_;         // the diary of the row in focus, kept across refreshes
    QDate today_;
    QElapsedTimer sinceRefresh_;
};
