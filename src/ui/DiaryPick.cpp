#include "ui/DiaryPick.h"

#include "ui/MessageFunnel.h"

bool diaryPicked(QWidget *parent, int listed, bool selected, const QString &button) {
    if (listed == 0) {
        Msg::warning(parent, QStringLiteral("Attenzione: l'elenco non contiene nessun diario."));
        return false;
    }
    if (!selected) {
        Msg::warning(parent, QStringLiteral("Attenzione: selezionare il diario dall'elenco prima "
                                            "di premere il pulsante %1.")
                                 .arg(button));
        return false;
    }
    return true;
}
