#include "reference/nomgroups.h"

#include "data/datamodule.h"
#include "data/dataset.h"
#include "data/sqltext.h"

namespace korvet::nomgroups {

namespace {
QString flag(bool excluded) {
    return sql::num(qlonglong(excluded ? 1 : 0));
}
}  // namespace

QString insertSql(const QString& name, bool excluded) {
    return QStringLiteral("INSERT INTO cmn_classifier.item(s_caption, b_excluded) VALUES('") +
           sql::escape(name) + QStringLiteral("', ") + flag(excluded) + QStringLiteral(")");
}

QString updateSql(const QString& name, bool excluded, int id) {
    return QStringLiteral("UPDATE cmn_classifier.item SET s_caption='") + sql::escape(name) +
           QStringLiteral("', b_excluded=") + flag(excluded) + QStringLiteral(" where id=") +
           sql::num(qlonglong(id));
}

QString deleteSql(int id) {
    return QStringLiteral("DELETE FROM cmn_classifier.item WHERE id=") + sql::num(qlonglong(id));
}

SaveResult save(TDataModule6& dm, Mode mode, const QString& typedName, bool excluded, int id) {
    const QString name = typedName.trimmed();
    switch (sql::checkText(name, kNameWidth)) {
        case sql::TextCheck::TooLong:
            return SaveResult::TooLong;
        case sql::TextCheck::Unprintable:
            return SaveResult::Unprintable;
        case sql::TextCheck::Ok:
            break;
    }
    dm.ADO_DB.exec(mode == Mode::Add ? insertSql(name, excluded) : updateSql(name, excluded, id));
    return SaveResult::Saved;
}

QString refusalText(SaveResult r) {
    switch (r) {
        case SaveResult::Saved:
            return {};
        case SaveResult::TooLong:
            return sql::textRefusal(sql::TextCheck::TooLong, kNameWidth);
        case SaveResult::Unprintable:
            return sql::textRefusal(sql::TextCheck::Unprintable, kNameWidth);
    }
    return {};
}

void remove(TDataModule6& dm, int id) {
    dm.ADO_DB.exec(deleteSql(id));
}

Dependants dependants(Dataset& itemGds, int id) {
    itemGds.close();
    for (const char* p : {"id_nom3", "id_nom1", "id_nom2"})
        itemGds.setParam(QString::fromLatin1(p), qlonglong(id));
    itemGds.open();
    Dependants d;
    d.products = itemGds.asLongLong(QStringLiteral("cnt_gds"));
    d.fatigue = itemGds.asLongLong(QStringLiteral("cnt_f"));
    d.records = itemGds.asLongLong(QStringLiteral("cnt_s"));
    return d;
}

QString deleteRefusal(const Dependants& d) {
    if (d.products > 0)
        return kHasProducts;
    if (d.fatigue > 0 || d.records > 0)
        return kHasRecords;
    return {};
}

}  // namespace korvet::nomgroups
