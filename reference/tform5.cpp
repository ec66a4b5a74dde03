#include "reference/tform5.h"

#include "data/datamodule.h"
#include "reference/tform132.h"
#include "reference/tform2.h"
#include "reference/workers.h"
#include "ui/messages.h"

namespace korvet {

TForm5::TForm5(Forms& forms, QWidget* parent)
    : ListWindow(forms, forms.DataModule6->Workers, parent) {
    buildList(
        QStringLiteral("Список рабочих"),
        {ColumnDef{QStringLiteral("fio"), QStringLiteral("ФИО"), {}, true, 330},
         ColumnDef{QStringLiteral("s_staffpos_hl"), QStringLiteral("Должность"), {}, true, 280}},
        QStringLiteral("fio"), SearchKeys::DiscardAll, ListButtons{1, 2, 3});
    resize(720, 560);
    Button1->setDefault(true);
}

void TForm5::showListMode(Form* from) {
    showList(from, true);
}

bool TForm5::showPickMode(int tag, Form* from) {
    return showPick(tag, from, tag == kPickAuxiliary);
}

void TForm5::Button1Click() {
    TForm2& f2 = *forms_.Form2;
    f2.Edit1->clear();
    f2.setWindowTitle(QStringLiteral("Заведение данных нового работника"));
    f2.Tag = 1;
    f2.reopenReferences();
    showChild(f2);
    list().close();
    list().open();
}

void TForm5::Button2Click() {
    Dataset& q = list();
    if (q.isEmpty())
        return;
    const int rec = q.recNo();
    const int id = q.asInt(QStringLiteral("id"));
    const QString fio = q.asString(QStringLiteral("fio"));
    switch (Tag) {
        case kListMode: {
            TForm2& f2 = *forms_.Form2;
            f2.setWindowTitle(QStringLiteral("Изменение данных работника"));
            f2.Tag = 2;
            f2.reopenReferences();
            f2.Edit1->setText(fio.trimmed());
            f2.editedWorkerId = id;
            showChild(f2);
            reopenAt(rec);
            return;
        }
        case kPickRecordWorker:
        case kPickMaintenance:
        case kPickPainting:
            choice = {id, fio.trimmed(), 0};
            finishPick();
            return;
        case kPickAuxiliary: {
            TForm132& f132 = *forms_.Form132;
            f132.Label1->setText(fio);
            f132.Edit1->clear();
            if (showChild(f132) != QDialog::Accepted) {
                chosen = 0;
                return;
            }
            choice = {id, fio.trimmed(), f132.hours()};
            finishPick();
            return;
        }
        default:
            chosen = 0;
            reject();
            return;
    }
}

void TForm5::Button3Click() {
    Dataset& q = list();
    if (q.isEmpty())
        return;
    if (!msg::ask(workers::kAskDelete, QStringLiteral("Удаление")))
        return;
    const int rec = q.recNo();
    Command& cmd = forms_.Form2->cmd_person;
    cmd.setSql(workers::deleteSql(q.asInt(QStringLiteral("id"))));
    cmd.execute();
    reopenAt(rec);
}

}  // namespace korvet
