#pragma once

#include "storage/Scheda.h"

#include <QWidget>

#include <array>
#include <functional>

class ClickablePicture;
class DiaryFile;
class QLabel;
class QLineEdit;
class QPushButton;

// The workspace: one day card of the open diary at a time in 37 fields, card
// navigation, saving, and the commands that open the other windows.
class TfrmDiario : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDiario(QWidget *parent = nullptr);

    // Set by the open-diary window before it shows the workspace.
    void setDiary(const QString &diaryPath, const QString &name, const QString &iniPath);

    // The edit field of a record field.
    QLineEdit *field(int schedaField) const { return fields_[schedaField]; }
    QString diaryPath() const;
    QString diaryName() const;
    QString position() const;

    // The 37 fields as a card, and a card written into them with its 1-based
    // position (the search list calls a card back this way). `stored` is the
    // record as read, so a save notices when another workstation changed it.
    TScheda cardFromFields() const;
    void showCard(const TScheda &card, qint64 position, const QByteArray &stored = {});

    void newCard();
    void cmdNuovoClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdSalvaClick();
    void cmdEsciClick();
    void cmdTrovaClick();
    void cmdStampaSchedaClick();
    void cmdStampaDiarioClick();
    void cmdExcelClick();
    void cmdIMCClick();
    void cmdGuidaClick();
    void btnFocusClick();
    void btnCalcolaDiffClick();
    void btnCalcolaTotKcal_G1Click();
    void impDataNascClick();

    // Opens the calendar with its mode word ("diari_datanasc", "diario_data");
    // it writes the chosen date into the field of that word.
    void openCalendar(const QString &mode);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void buildToolBar(QWidget *pan);
    void buildFields(QWidget *pan);
    // A command picture with its hint from the hint table.
    ClickablePicture *command(QWidget *parent, const char *name, const QString &svg,
                              const QRect &place, void (TfrmDiario::*handler)(),
                              const QString &words = {});
    // Opens the diary, runs the step, closes the file; a failed step shows the
    // access error. Returns false on failure.
    bool withDiary(const std::function<bool(DiaryFile &)> &step);
    bool loadCard(DiaryFile &file, qint64 k);
    void accessError();
    void noCards();
    void loadSubject();
    void storeSubject();
    // Says which card a journal left by an interrupted save put back.
    void reportRecovered(qint64 card);
    // Today's copy of the diary and its subject file, once a day.
    void backUp();

    std::array<QLineEdit *, Scheda::kFieldCount> fields_{};
    QLabel *lblFile;
    QLabel *lblFileIni;
    QLabel *lblNome;
    QLabel *lblPosizione;
    QLabel *panInfo;
    QPushButton *btnFocus;
    // The stored bytes of the card shown, to notice another workstation's change.
    QByteArray loaded_;
};
