#include "journal/record_actions.h"

#include "data/datamodule.h"
#include "journal/records.h"
#include "journal/tform1.h"
#include "journal/tform11.h"
#include "ui/messages.h"

namespace korvet::record_actions {

namespace {
Dataset& shiftQuery(Forms& forms) {
    return forms.DataModule6->smenaQuery(forms.Form1->currentShift);
}
}  // namespace

void add(Forms& forms) {
    TForm1& journal = *forms.Form1;
    TForm11& dialog = *forms.Form11;
    journal.currentQuery = &shiftQuery(forms);
    dialog.prepareAdd(journal.journalDate());
    journal.showChild(dialog);
}

void change(Forms& forms) {
    TForm1& journal = *forms.Form1;
    TForm11& dialog = *forms.Form11;
    Dataset& q = shiftQuery(forms);
    journal.currentQuery = &q;
    const int recNo = q.recNo();
    if (q.isEmpty())
        return;
    if (records::isSpecialOperation(q.asInt(QStringLiteral("o_id"))))
        return;
    dialog.prepareChange(q);
    journal.showChild(dialog);
    if (!q.isEmpty())
        q.setRecNo(recNo);
}

void copy(Forms& forms) {
    TForm11& dialog = *forms.Form11;
    dialog.Tag = records::Copy;
    change(forms);
    dialog.Tag = 0;
}

void remove(Forms& forms) {
    Dataset& q = shiftQuery(forms);
    if (q.isEmpty())
        return;
    const int id = q.asInt(QStringLiteral("id"));
    const bool yes =
        msg::ask(QStringLiteral("Удалить позицию из списка?"), QStringLiteral("Удаление"));
    const int w = q.asInt(QStringLiteral("w_id"));
    // The record's own shift and date: the date picker may show a date not loaded yet.
    if (yes)
        records::remove(*forms.DataModule6, id, w, q.asInt(QStringLiteral("smena")),
                        q.asDate(QStringLiteral("data")));
    q.close();
    q.open();
}

void toggleAccept(Forms& forms) {
    TForm1& journal = *forms.Form1;
    if (journal.accessCode == QLatin1String(kForemanCode))
        return;
    Dataset& q = shiftQuery(forms);
    journal.currentQuery = &q;
    if (q.isEmpty())
        return;
    records::setAcceptance(*forms.DataModule6, q.asInt(QStringLiteral("id")),
                           records::toggledAcceptance(q.asString(QStringLiteral("ok"))));
    q.reopenKeepingPosition();
}

}  // namespace korvet::record_actions
