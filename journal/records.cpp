/*
 * Builds the SQL text for journal records and runs the save, delete and acceptance writes. save
 * first checks the entry outside the database: required fields, then the numbers in dialog order.
 * Inside one transaction it then takes an advisory lock on the record key, collects the days whose
 * hours must be recomputed and counts duplicates. After that it inserts or updates and recomputes
 * those days through HoursUpkeep. remove follows the same transaction shape without the lock or
 * the checks. Statement builders splice numbers through n and dates through sql::date, while the
 * acceptance and base price statements use named parameters.
 */
#include "journal/records.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtEndian>
#include <algorithm>
#include <tuple>
#include <vector>

#include "data/database.h"
#include "data/dataset.h"
#include "data/hours.h"
#include "data/locks.h"
#include "data/numbers.h"
#include "data/retry.h"
#include "data/sqltext.h"

namespace korvet::records {

// True only for the two reserved operation ids. The record actions return early on these.
bool isSpecialOperation(int operationId) {
    return operationId == kAuxiliaryOperation || operationId == kPaintingOperatorOperation;
}

// The whole text is uppercased before the search, so any letter case matches, and the word may
// appear anywhere inside the text.
bool isPainting(const QString& operationText) {
    return operationText.toUpper().contains(QStringLiteral("КРАСКА"));
}

// An exact, case-sensitive comparison with the two accepted marks. Anything else, including an
// empty text, counts as not accepted.
bool isAccepted(const QString& ok) {
    return ok == QStringLiteral("ok") || ok == QStringLiteral("да");
}

// Examples: "да" gives "no". "OK" gives "ok", because the check is case-sensitive and "OK" counts
// as not accepted.
QString toggledAcceptance(const QString& ok) {
    return isAccepted(ok) ? QStringLiteral("no") : QStringLiteral("ok");
}

// Example: marka "A", vid "B", naimen 0 gives "A; B; Готовая продукция". Any nonzero naimen gives
// the blank-stage text instead.
QString operationText(const QString& marka, const QString& vid, int naimen) {
    return marka + QStringLiteral("; ") + vid + QStringLiteral("; ") +
           (naimen == 0 ? QStringLiteral("Готовая продукция") : QStringLiteral("Заготовки"));
}

// Replacing commas with points keeps the price a single token inside a comma-separated values list
// or set clause.
QString priceText(double finalPrice) {
    QString p = formatGeneral(roundHalfEven(finalPrice, 4), QLatin1Char('.'));
    p.replace(QLatin1Char(','), QLatin1Char('.'));
    return p;
}

QString shownPrice(double finalPrice) {
    return formatNumber(roundHalfEven(finalPrice, 4));
}

// The raw product is rounded here. checkNumbers instead rounds the price first and then the amount
// to 2 places, so the shown sum and the checked amount can differ in the last places.
QString shownSum(double quantity, double finalPrice) {
    return formatNumber(roundHalfEven(quantity * finalPrice, 4));
}

// Whitespace-only fields count as empty. Colour is required only when the operation text names
// painting, and hours are checked last.
bool requiredFilled(const Entry& e) {
    if (e.worker.trimmed().isEmpty() || e.operation.trimmed().isEmpty() ||
        e.quantity.trimmed().isEmpty() || e.rejects.trimmed().isEmpty())
        return false;
    if (isPainting(e.operation) && e.colour.trimmed().isEmpty())
        return false;
    return !e.hours.trimmed().isEmpty();
}

namespace {

QString n(qlonglong v) {
    return sql::num(v);
}

// One whole number of the entry, as typed.
enum class Number { Ok, NotANumber, TooLarge };
// Ok needs a successful parse within 0..largest. Otherwise digits-only text counts as too large,
// and anything else is not a number. Examples with largest 999999: "1000000" gives TooLarge; "-5",
// "1 2" and "" give NotANumber. *value is written even on failure.
Number checkNumber(const QString& text, qlonglong* value, qlonglong largest) {
    const QString t = text.trimmed();
    // Static, so the pattern is compiled only once.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    *value = sql::parseInt(t, &ok);
    if (ok && *value >= 0 && *value <= largest)
        return Number::Ok;
    // Digits only, but more than the column takes.
    return digits.match(t).hasMatch() ? Number::TooLarge : Number::NotANumber;
}

// The number texts of the entry as the statements write them: the trimmed digits.
struct Numbers {
    QString q, b, t;
    bool ok = true;
};

// Each of the three texts is parsed again and written back through n. ok records whether all three
// parses succeeded.
Numbers numbers(const Entry& e) {
    Numbers out;
    bool a = false, b = false, c = false;
    out.q = n(sql::parseInt(e.quantity, &a));
    out.b = n(sql::parseInt(e.rejects, &b));
    out.t = n(sql::parseInt(e.hours, &c));
    out.ok = a && b && c;
    return out;
}

// The numbers of an entry checked in the order of the dialog's fields; Saved when all are fine.
SaveResult checkNumbers(const Entry& e, int* colour) {
    qlonglong quantity = 0, rejects = 0, hours = 0, c = 0;
    // Each row pairs a text with the variable it fills, its upper limit and the result reported
    // when that limit is passed.
    const struct {
        const QString& text;
        qlonglong* value;
        qlonglong largest;
        SaveResult tooLarge;
    } fields[] = {{e.quantity, &quantity, kMaxQuantity, SaveResult::QuantityTooLarge},
                  {e.rejects, &rejects, kMaxQuantity, SaveResult::RejectsTooLarge},
                  {e.hours, &hours, kMaxHours, SaveResult::HoursTooLarge}};
    for (const auto& f : fields) {
        switch (checkNumber(f.text, f.value, f.largest)) {
            case Number::NotANumber:
                return SaveResult::NotANumber;
            case Number::TooLarge:
                return f.tooLarge;
            case Number::Ok:
                break;
        }
    }
    if (!e.colour.trimmed().isEmpty()) {
        switch (checkNumber(e.colour, &c, kLargestNumber)) {
            case Number::NotANumber:
                return SaveResult::NotANumber;
            case Number::TooLarge:
                return SaveResult::ColourTooLarge;
            case Number::Ok:
                break;
        }
    }
    // Runs only after all numbers are valid. Example: quantity 5 with rejects 6 gives
    // RejectsAboveQuantity; rejects equal to the quantity pass.
    if (rejects > quantity)
        return SaveResult::RejectsAboveQuantity;
    // The amount as the statements write it: the price rounded to 4 places.
    if (roundHalfEven(double(quantity) * roundHalfEven(e.finalPrice, 4), 2) > kMaxAmount)
        return SaveResult::AmountTooLarge;
    *colour = int(c);
    return SaveResult::Saved;
}

}  // namespace

// A duplicate has the same worker, operation, product, date, shift and colour. Add and Copy count
// every such row, so a copy must differ in at least one of them.
QString duplicateCountSql(const Entry& e, int colour) {
    QString s = QStringLiteral("select count(id) as cnt from accounts_dep.SMENA where w_id=") +
                n(e.workerId) + QStringLiteral(" and o_id=") + n(e.operationId) +
                QStringLiteral(" and i_id=") + n(e.productId) +
                QStringLiteral(" and data=to_date('") + sql::date(e.date) +
                QStringLiteral("', 'DD.MM.YYYY') and smena=") + n(e.shift);
    // Only a change excludes its own row, so saving a record unchanged is not a duplicate of
    // itself.
    if (e.mode == EditMode::Change)
        s += QStringLiteral(" and id<>") + n(e.recordId);
    return s + QStringLiteral(" and color=") + n(colour);
}

// A new row always starts with ok 'no', meaning not accepted, and zeros in the six trailing
// columns. save reads the id from the returning clause through scalar.
QString insertSql(const Entry& e, int colour) {
    const Numbers v = numbers(e);
    return QStringLiteral(
               "insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, "
               "color, time, vvod,ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, "
               "id_cons_use) values(") +
           n(e.workerId) + QStringLiteral(", ") + n(e.productId) + QStringLiteral(", ") +
           n(e.operationId) + QStringLiteral(", ") + priceText(e.finalPrice) + QStringLiteral(",") +
           v.q + QStringLiteral(", ") + v.b + QStringLiteral(", to_date('") + sql::date(e.date) +
           QStringLiteral("', 'DD.MM.YYYY HH24:MI:SS'), ") + n(e.shift) + QStringLiteral(", ") +
           n(colour) + QStringLiteral(", ") + v.t + QStringLiteral(", '") + sql::date(e.today) +
           QStringLiteral("', '") + QStringLiteral("no") + QStringLiteral("', 0, ") +
           QStringLiteral("0, 0, 0, 0, 0") + QStringLiteral(") returning id as cur_id");
}

// Rewrites every column the insert sets except ok, so a change keeps the acceptance mark. vvod is
// set to today's date again.
QString updateSql(const Entry& e, int colour) {
    const Numbers v = numbers(e);
    return QStringLiteral("update accounts_dep.SMENA set w_id=") + n(e.workerId) +
           QStringLiteral(", i_id=") + n(e.productId) + QStringLiteral(", o_id=") +
           n(e.operationId) + QStringLiteral(", cena=") + priceText(e.finalPrice) +
           QStringLiteral(", kol_vo=") + v.q + QStringLiteral(", brak=") + v.b +
           QStringLiteral(", data=to_date('") + sql::date(e.date) +
           QStringLiteral("', 'DD.MM.YYYY'), smena=") + n(e.shift) + QStringLiteral(", color=") +
           n(colour) + QStringLiteral(", time=") + v.t + QStringLiteral(", vvod='") +
           sql::date(e.today) +
           QStringLiteral(
               "', prize=0, id_doc=0, id_doc_item=0, f_gds_qty_use=0, id_gds_use=0, "
               "id_cons_use=0 where id=") +
           n(e.recordId);
}

QString deleteSql(int recordId) {
    return QStringLiteral("delete from accounts_dep.smena where id=") + n(recordId);
}

// One advisory lock per record key (worker, operation, product, date, shift, colour), held to
// the end of the transaction, so that the duplicate check and the write of two workstations
// cannot interleave.
QString recordLockSql(const Entry& e, int colour) {
    // The key text puts the six parts in a fixed order. Equal record keys therefore always give
    // the same lock id.
    const QByteArray key = QStringLiteral("smena/%1/%2/%3/%4/%5/%6")
                               .arg(e.workerId)
                               .arg(e.operationId)
                               .arg(e.productId)
                               .arg(sql::date(e.date))
                               .arg(e.shift)
                               .arg(colour)
                               .toUtf8();
    const QByteArray h = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    // The first four bytes of the SHA-1 digest, read big-endian, become the lock id. Two different
    // keys can share an id, which makes their saves wait for each other but never lets saves of
    // one key interleave.
    const qint32 k = qFromBigEndian<qint32>(h.constData());
    return locks::sql(locks::Class::Record, k);
}

// FOR UPDATE keeps the row locked until the transaction ends, so the day read stays true while the
// hours are recomputed.
QString currentDaySql(int recordId) {
    return QStringLiteral("select w_id, smena, data from accounts_dep.smena where id=") +
           n(recordId) + QStringLiteral(" for update");
}

namespace {

// One day column of the hours timesheet to bring in line: worker, shift, date, and whether a
// record was saved on it (else one left it).
struct Day {
    int worker = 0;
    int shift = 0;
    QDate date;
    bool saved = false;
    // The order of the timesheet rows' locks (worker, year, month, shift), then the day, so
    // that two workstations never wait for each other in a circle.
    auto order() const {
        return std::make_tuple(worker, date.year(), date.month(), shift, date.day());
    }
};

// No row means the record is gone. The day is marked not saved because it is a day the record may
// be leaving.
std::optional<Day> currentDay(Database& db, int recordId) {
    QSqlQuery q = db.query(currentDaySql(recordId));
    if (!q.next())
        return std::nullopt;
    return Day{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDate(), false};
}

// Recomputes each day once (a day saved on in the save form), in lock order.
void recompute(Database& db, std::vector<Day> days) {
    std::sort(days.begin(), days.end(), [](const Day& a, const Day& b) {
        return a.order() < b.order() || (a.order() == b.order() && a.saved > b.saved);
    });
    HoursUpkeep hours(db);
    for (size_t i = 0; i < days.size(); ++i) {
        const Day& d = days[i];
        if (!d.date.isValid() || (i > 0 && days[i - 1].order() == d.order()))
            continue;
        if (d.saved)
            hours.recomputeOnSave(d.worker, d.shift, d.date);
        else
            hours.recomputeOnDelete(d.worker, d.shift, d.date);
    }
}

}  // namespace

// The checks run before any database access, so Incomplete and the number refusals never open a
// transaction.
SaveResult save(Database& db, const Entry& e, int* savedId) {
    if (!requiredFilled(e))
        return SaveResult::Incomplete;
    int colour = 0;
    if (const SaveResult checked = checkNumbers(e, &colour); checked != SaveResult::Saved)
        return checked;

    const bool change = e.mode == EditMode::Change;
    const auto [result, id] = inTransaction(db, [&]() -> std::pair<SaveResult, int> {
        // The lock is taken before the current day is read and before the duplicate count. A
        // second workstation saving the same key waits here until the first commits.
        locks::take(db, recordLockSql(e, colour));
        std::vector<Day> days{{e.workerId, e.shift, e.date, true}};
        if (change) {
            // Read under FOR UPDATE. A record deleted elsewhere returns Gone before anything is
            // written.
            const std::optional<Day> current = currentDay(db, e.recordId);
            if (!current)
                return {SaveResult::Gone, 0};
            days.push_back(*current);
            // Both the row's real day and the day the dialog loaded are queued. recompute
            // collapses them when they are equal.
            days.push_back({e.oldWorkerId, e.oldShift, e.oldDate, false});
        }
        if (db.scalar(duplicateCountSql(e, colour)).toLongLong() > 0)
            return {SaveResult::Duplicate, 0};  // nothing was written
        int written = e.recordId;
        if (!change)
            written = db.scalar(insertSql(e, colour)).toInt();  // returning id as cur_id
        else
            db.exec(updateSql(e, colour));
        recompute(db, days);
        return {SaveResult::Saved, written};
    });
    // savedId is written only on Saved and only when a pointer was given. Every refusal leaves it
    // untouched.
    if (result == SaveResult::Saved && savedId)
        *savedId = id;
    return result;
}

// The caller's day and the row's current day are both recomputed. When the row is already gone,
// only the caller's day is recomputed and the delete matches no row.
void remove(Database& db, int recordId, int workerId, int shift, const QDate& date) {
    inTransaction(db, [&] {
        std::vector<Day> days{{workerId, shift, date, false}};
        if (const std::optional<Day> current = currentDay(db, recordId))
            days.push_back(*current);
        db.exec(deleteSql(recordId));
        recompute(db, days);
    });
}

void setAcceptance(Database& db, int recordId, const QString& ok) {
    db.exec(kUpdateOkSql, {{QStringLiteral("ok"), ok}, {QStringLiteral("id"), recordId}});
}

double basePrice(Database& db, int operationId) {
    return db.scalar(kBasePriceSql, {{QStringLiteral("o"), operationId}}).toDouble();
}

// All fields are read from the query's current row. A query without rows gives no record.
std::optional<Record> recordOf(const Dataset& q) {
    if (q.isEmpty())
        return std::nullopt;
    Record r;
    r.id = q.asInt(QStringLiteral("id"));
    r.workerId = q.asInt(QStringLiteral("w_id"));
    r.productId = q.asInt(QStringLiteral("i_id"));
    r.operationId = q.asInt(QStringLiteral("o_id"));
    r.price = q.asDouble(QStringLiteral("cena"));
    r.quantity = q.asDouble(QStringLiteral("kol_vo"));
    r.rejects = q.asInt(QStringLiteral("brak"));
    r.hours = q.asInt(QStringLiteral("time"));
    r.colour = q.asInt(QStringLiteral("color"));
    r.shift = q.asInt(QStringLiteral("smena"));
    r.date = q.asDate(QStringLiteral("data"));
    r.fio = q.asString(QStringLiteral("fio"));
    r.marka = q.asString(QStringLiteral("marka"));
    r.vid = q.asString(QStringLiteral("vid"));
    r.naimen = q.asInt(QStringLiteral("naimen"));
    return r;
}

// Saved maps to an empty text. The return after the switch covers values outside the enumerators.
QString refusalText(SaveResult r) {
    const QString largest = QString::number(kLargestNumber);
    const QString pieces = QString::number(kMaxQuantity);
    switch (r) {
        case SaveResult::Saved:
            return {};
        case SaveResult::Incomplete:
            return QStringLiteral("Все поля должны быть заполнены!");
        case SaveResult::NotANumber:
            return QStringLiteral("Кол-во, брак, время и цвет должны быть целыми числами!");
        case SaveResult::Duplicate:
            return QStringLiteral("Позиция с такими параметрами уже заведена!");
        case SaveResult::QuantityTooLarge:
            return QStringLiteral("Кол-во не может быть больше %1!").arg(pieces);
        case SaveResult::RejectsTooLarge:
            return QStringLiteral("Брак не может быть больше %1!").arg(pieces);
        case SaveResult::HoursTooLarge:
            return QStringLiteral("Время не может быть больше %1!").arg(kMaxHours);
        case SaveResult::ColourTooLarge:
            return QStringLiteral("Цвет не может быть больше %1!").arg(largest);
        case SaveResult::RejectsAboveQuantity:
            return QStringLiteral("Брак не может быть больше количества!");
        case SaveResult::AmountTooLarge:
            return QStringLiteral(
                "Сумма записи (кол-во × цена итог) не может быть больше "
                "999999,99!");
        case SaveResult::Gone:
            return QStringLiteral("Позиция уже удалена с другого рабочего места!");
    }
    return {};
}

}  // namespace korvet::records
