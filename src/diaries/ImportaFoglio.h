#pragma once

#include "ui/FixedDialog.h"

namespace SheetImport {
struct Sheet;
}
class QLabel;
class QListWidget;
class QTableWidget;

// What a spreadsheet brings, before it is compared with the diary: the first
// rows as read, with the columns recognised, and every row refused with the
// reason. "Avanti" goes on to the merge screen; "Annulla" stops here.
class TfrmImportaFoglio : public FixedDialog {
    Q_OBJECT
public:
    // At most this many refused rows are listed; a line says how many more.
    static constexpr int kListed = 1000;

    TfrmImportaFoglio(const SheetImport::Sheet &sheet, const QString &file,
                      QWidget *owner = nullptr);

    void btnAvantiClick();
    void btnAnnullaClick();
    void imgGuidaClick();

private:
    const SheetImport::Sheet &sheet_;
    QLabel *lblRiepilogo;
    QTableWidget *tblAnteprima;
    QListWidget *lstRifiutate;
};
