/*
 * Builds the queries that read accounts_dep.history, binds a period filter to them, turns one
 * entry's JSON rows into per-field changes, and writes a period's entries into a spreadsheet.
 * periodSql takes its table captions from tables(), so a table added to that list is captioned in
 * every period list. The period query's parameters are set by setFilter on a Dataset opened with
 * periodSql. kChangesSql returns four cells per field, which changesOf reads in groups of four,
 * decoding the JSON values through jsonValue.
 */
#include "reference/history.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace korvet::history {

namespace {

// The entry's columns every list shows.
const QString kEntryColumns = QStringLiteral(
    "select h.id, to_char(h.at, 'DD.MM.YYYY HH24:MI:SS') as at_text,\n"
    " case h.op when 'insert' then 'Добавление' when 'update' then 'Изменение'"
    " when 'delete' then 'Удаление' else 'Очистка' end as kind,\n"
    " coalesce(h.host, '') as host, coalesce(host(h.client_addr), '') as addr, h.role,"
    " h.db_user");

}  // namespace

const std::vector<Table>& tables() {
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference always stays valid.
    static const std::vector<Table> list{
        {QStringLiteral("smena"), QStringLiteral("Записи смен")},
        {QStringLiteral("fatigue"), QStringLiteral("Хоз. работы/ср. сдельная")},
        {QStringLiteral("oper"), QStringLiteral("Операции")},
        {QStringLiteral("norm"), QStringLiteral("Нормы")},
        {QStringLiteral("person"), QStringLiteral("Рабочие")},
    };
    return list;
}

const QString kRowSql = kEntryColumns + QStringLiteral(
                                            "\nfrom accounts_dep.history h"
                                            " where h.tbl = :tbl and h.row_id = :row_id"
                                            " order by h.at, h.id");

// The caption is a CASE over the names in tables(), and any other tbl value is shown as it is
// stored. Every filter is written so that its empty value matches all entries: a null or empty
// :tbl or :ws, or a :w_id of 0. The workstation text is searched case-insensitively in the host, a
// space and the address joined together, so part of either one matches.
QString periodSql(bool withRows) {
    QString caption = QStringLiteral("case h.tbl");
    for (const Table& t : tables())
        caption += QStringLiteral(" when '%1' then '%2'").arg(t.name, t.caption);
    caption += QStringLiteral(" else h.tbl end as tbl_caption");
    return kEntryColumns + QStringLiteral(",\n ") + caption +
           QStringLiteral(", h.tbl, h.row_id, coalesce(c.s_caption, '') as worker") +
           (withRows ? QStringLiteral(",\n coalesce(h.old_row::text, '') as before,"
                                      " coalesce(h.new_row::text, '') as after")
                     : QString()) +
           QStringLiteral(
               "\nfrom accounts_dep.history h"
               " left join cmn_contractor.person c on c.id = h.w_id\n"
               "where h.at >= :from and h.at < :to and (coalesce(:tbl, '') = '' or h.tbl = :tbl)"
               " and (:w_id = 0 or h.w_id = :w_id)\n"
               " and (coalesce(:ws, '') = '' or strpos(lower(coalesce(h.host, '') || ' ' ||"
               " coalesce(host(h.client_addr), '')), lower(:ws)) > 0)\n"
               "order by h.at, h.id");
}

void setFilter(Dataset& entries, const Filter& filter) {
    entries.setParam(QStringLiteral("from"), filter.from);
    // The query's upper bound is exclusive (h.at < :to), so one day is added to include all of
    // filter.to; a to of the 5th binds the 6th and keeps entries up to the end of the 5th.
    entries.setParam(QStringLiteral("to"), filter.to.addDays(1));
    entries.setParam(QStringLiteral("tbl"), filter.table);
    entries.setParam(QStringLiteral("w_id"), filter.workerId);
    // Trimmed so surrounding spaces do not block a match; a text of only spaces becomes empty and
    // matches every workstation.
    entries.setParam(QStringLiteral("ws"), filter.workstation.trimmed());
}

// Yields one row per key in the union of the old and new rows, a missing row counting as an empty
// object. A key found in only one of them compares as distinct from the absent value, so it counts
// as changed. Ordering by 4 desc, 1 puts the changed fields first, each group sorted by field
// name.
const QString kChangesSql = QStringLiteral(
    "select k.key as field, coalesce((h.old_row -> k.key)::text, '') as before,"
    " coalesce((h.new_row -> k.key)::text, '') as after,\n"
    " case when (h.old_row -> k.key) is distinct from (h.new_row -> k.key) then 1 else 0 end"
    " as changed\n"
    "from accounts_dep.history h cross join lateral jsonb_object_keys("
    "coalesce(h.old_row, '{}'::jsonb) || coalesce(h.new_row, '{}'::jsonb)) as k(key)\n"
    "where h.id = :id order by 4 desc, 1");

namespace {

// The value of a JSON text: a text as it is, a number or a truth value as written, null as
// nothing.
QString jsonValue(const QString& json) {
    // An empty cell (a value the query turned into '') and JSON null both give an empty text.
    if (json.isEmpty() || json == QLatin1String("null"))
        return {};
    // Numbers, true and false are returned exactly as written.
    if (!json.startsWith(QLatin1Char('"')))
        return json;
    // The JSON string is wrapped in an array so that it parses as a whole document, then read back
    // unescaped; for example, a \n inside it comes back as a real line break.
    const QJsonDocument doc =
        QJsonDocument::fromJson((QLatin1Char('[') + json + QLatin1Char(']')).toUtf8());
    return doc.array().at(0).toString();
}

}  // namespace

std::vector<Change> changesOf(Database& db, qlonglong entryId) {
    const Rows rows = db.select(kChangesSql, {{QStringLiteral("id"), entryId}});
    std::vector<Change> out;
    // The cells arrive row by row, four per row (field, before, after, changed); the loop steps by
    // four and stops before any incomplete group.
    for (size_t i = 0; i + 3 < rows.cells.size(); i += 4)
        out.push_back({rows.cells[i].toString(), jsonValue(rows.cells[i + 1].toString()),
                       jsonValue(rows.cells[i + 2].toString()), rows.cells[i + 3].toInt() != 0});
    return out;
}

const QString kWorkersSql =
    QStringLiteral("select id, fio from accounts_dep.person order by fio, id");

void writeEntries(Dataset& entries, SpreadsheetWriter& writer, const ExportProgress& progress) {
    writer.OpenWorkbook(QString());
    writer.setTitle(QStringLiteral("Журнал изменений"));
    const int total = entries.recordCount();
    if (progress)
        progress(0, total);
    // The titles and the fields pair by index, each title heading the column of the field at the
    // same position, so both lists must change together.
    const QStringList titles{
        QStringLiteral("Время"),     QStringLiteral("Таблица"), QStringLiteral("Запись"),
        QStringLiteral("Изменение"), QStringLiteral("Рабочий"), QStringLiteral("Рабочее место"),
        QStringLiteral("Адрес"),     QStringLiteral("Роль"),    QStringLiteral("Пользователь"),
        QStringLiteral("До"),        QStringLiteral("После")};
    const QStringList fields{
        QStringLiteral("at_text"), QStringLiteral("tbl_caption"), QStringLiteral("row_id"),
        QStringLiteral("kind"),    QStringLiteral("worker"),      QStringLiteral("host"),
        QStringLiteral("addr"),    QStringLiteral("role"),        QStringLiteral("db_user"),
        QStringLiteral("before"),  QStringLiteral("after")};
    for (int c = 0; c < titles.size(); ++c)
        writer.WriteCell(1, c + 1, 1, titles[c], true, false, true);
    // Row 1 holds the headings, so entry k goes into row k+1.
    int r = 2;
    // Starts from the first entry whatever the dataset's current position is.
    entries.first();
    while (!entries.eof()) {
        // Every value is kept as the text it is: names and values read as numbers stay as
        // written.
        for (int c = 0; c < fields.size(); ++c)
            writer.WriteCell(1, c + 1, r, entries.asString(fields[c]), true, c < 9, false);
        entries.next();
        ++r;
        if (progress)
            progress(r - 2, total);
    }
    // The workbook is shown only once every row has been written.
    writer.SetVisible(true);
}

}  // namespace korvet::history
