/*
 * Implements the in-memory cursor declared with Dataset. open fetches the whole result through
 * Database::select into one flat cell vector, indexes the field names in lower case, and builds
 * the list of visible source rows through applyFilter. Navigation, locate, cell and the typed
 * readers all go through visible_, which maps a visible position to a source row, and current_,
 * which indexes visible_. Changing the SQL of an open dataset closes it first, so a text change
 * drops the fetched cells. reset and currentChanged tell attached views when the rows or the
 * position change.
 */
#include "data/dataset.h"

#include <stdexcept>

namespace korvet {

Dataset::Dataset(Database* db, const QString& sql, QObject* parent)
    : QObject(parent), db_(db), sql_(sql) {}

void Dataset::setSql(const QString& sql) {
    // The fetched rows belong to the old text, so they are dropped before the text changes.
    if (open_)
        close();
    sql_ = sql;
}

void Dataset::addSql(const QString& line) {
    if (open_)
        close();
    // The first line goes in without a leading line break; each later line is joined by one.
    sql_ = sql_.isEmpty() ? line : sql_ + QLatin1Char('\n') + line;
}

void Dataset::setParam(const QString& name, const QVariant& value) {
    params_.insert(name, value);
}

QVariant Dataset::param(const QString& name) const {
    return params_.value(name);
}

void Dataset::open() {
    if (open_)
        return;
    // Throws before any state changes, so open_ stays false and the old cells stay as they were.
    if (!db_)
        throw DbError(QStringLiteral("Нет подключения к базе данных"), sql_);
    Rows rows = db_->select(sql_, params_);
    fields_ = std::move(rows.fields);
    fieldIndex_.clear();
    for (int c = 0; c < fields_.size(); ++c) {
        // On duplicate names the first column wins, ignoring case: columns "ID" and "id" both
        // answer to "id" with index 0.
        const QString key = fields_[c].toLower();
        if (!fieldIndex_.contains(key))
            fieldIndex_.insert(key, c);
    }
    // Every row was read into memory, each cell once.
    cells_ = std::move(rows.cells);
    columns_ = int(fields_.size());
    open_ = true;
    // -1 keeps no previous row, so the cursor lands on the first visible row, or on none when
    // nothing is visible.
    applyFilter(-1);
}

const QVariant* Dataset::row(int sourceRow) const {
    // Cells are stored row after row, so with 3 columns source row 2 starts at cell 6.
    return cells_.data() + size_t(sourceRow) * size_t(columns_);
}

void Dataset::close() {
    // A second close sends no extra reset signal.
    if (!open_ && cells_.empty())
        return;
    open_ = false;
    cells_.clear();
    visible_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    emit reset();
}

void Dataset::reopenKeepingPosition() {
    // The record number is taken before close, because close clears current_.
    const int rec = recNo();
    close();
    open();
    // setRecNo clamps: if the cursor was on record 10 and only 4 rows come back, it lands on
    // record 4.
    if (recordCount() > 0 && rec >= 1)
        setRecNo(rec);
}

void Dataset::applyFilter(int keepSourceRow) {
    visible_.clear();
    // An empty filter text shows every row, even with filtering on.
    const bool use = filtered_ && !filterExpr_.isEmpty();
    const int rows = sourceRowCount();
    visible_.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        if (use) {
            const auto& values = row(r);
            auto get = [&](const QString& f) -> QVariant {
                const int c = fieldIndex_.value(f, -1);
                return c >= 0 ? values[c] : QVariant();
            };
            if (!filterExpr_.matches(get))
                continue;
        }
        visible_.push_back(r);
    }
    int cur = visible_.empty() ? -1 : 0;
    // The cursor stays on the same source row when that row is still visible; otherwise it goes to
    // the first visible row.
    if (keepSourceRow >= 0) {
        for (int i = 0; i < int(visible_.size()); ++i)
            if (visible_[i] == keepSourceRow) {
                cur = i;
                break;
            }
    }
    current_ = cur;
    eof_ = bof_ = visible_.empty();
    emit reset();
    emit currentChanged(current_);
}

void Dataset::setFilter(const QString& expression) {
    // Parsing comes first, so a bad expression throws and leaves the old filter text and
    // conditions in place.
    RowFilter parsed = RowFilter::parse(expression);
    filterText_ = expression;
    filterExpr_ = std::move(parsed);
    if (filtered_ && open_)
        applyFilter(current_ >= 0 ? visible_[current_] : -1);
}

void Dataset::setFiltered(bool on) {
    if (filtered_ == on)
        return;
    filtered_ = on;
    if (open_)
        applyFilter(current_ >= 0 ? visible_[current_] : -1);
}

void Dataset::setCurrentInternal(int row) {
    // Any move clears eof and bof; only next and prior at the ends set them again.
    eof_ = bof_ = false;
    if (visible_.empty()) {
        current_ = -1;
        eof_ = bof_ = true;
        return;
    }
    // No signal is sent when the row does not change.
    if (row == current_)
        return;
    current_ = row;
    emit currentChanged(current_);
}

void Dataset::setRecNo(int recNo) {
    if (visible_.empty())
        return;
    // Out-of-range numbers are clamped: 0 goes to the first row, 99 with 5 rows to the fifth.
    setCurrentInternal(std::clamp(recNo, 1, int(visible_.size())) - 1);
}

void Dataset::setCurrentRow(int row) {
    if (visible_.empty() || row < 0 || row >= int(visible_.size()))
        return;
    setCurrentInternal(row);
}

void Dataset::first() {
    setCurrentInternal(0);
}

void Dataset::last() {
    setCurrentInternal(int(visible_.size()) - 1);
}

void Dataset::next() {
    if (visible_.empty())
        return;
    // At the last row next sets eof and leaves the cursor where it is.
    if (current_ + 1 >= int(visible_.size())) {
        eof_ = true;
        return;
    }
    setCurrentInternal(current_ + 1);
}

void Dataset::prior() {
    if (visible_.empty())
        return;
    if (current_ <= 0) {
        bof_ = true;
        return;
    }
    setCurrentInternal(current_ - 1);
}

bool Dataset::locate(const QString& field, const QVariant& value, bool caseInsensitive) {
    const int c = fieldIndex(field);
    if (c < 0 || !open_)
        return false;
    const QString wanted = value.toString();
    for (int i = 0; i < int(visible_.size()); ++i) {
        const QVariant& v = row(visible_[i])[c];
        // A null value finds only a null cell, and a non-null value never finds a null cell.
        if (v.isNull() != value.isNull())
            continue;
        bool equal;
        bool n1 = false, n2 = false;
        const double a = v.toDouble(&n1);
        const double b = value.toDouble(&n2);
        // When both sides read as numbers they are compared as numbers, so the text "5" equals
        // 5.0; otherwise as text.
        if (n1 && n2)
            equal = a == b;
        else
            equal =
                QString::compare(v.toString(), wanted,
                                 caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
        if (equal) {
            setCurrentInternal(i);
            return true;
        }
    }
    return false;
}

int Dataset::fieldIndex(const QString& name) const {
    return fieldIndex_.value(name.toLower(), -1);
}

int Dataset::requireField(const QString& name) const {
    const int c = fieldIndex(name);
    // An unknown name throws only on an open dataset; a closed one returns -1, so value reads as
    // empty.
    if (c < 0 && open_)
        throw DbError(QStringLiteral("Поле '%1' не найдено").arg(name), sql_);
    return c;
}

QVariant Dataset::value(const QString& field) const {
    const int c = requireField(field);
    if (c < 0 || current_ < 0)
        return {};
    return row(visible_[current_])[c];
}

bool Dataset::isNull(const QString& field) const {
    return value(field).isNull();
}

int Dataset::asInt(const QString& field) const {
    return int(asLongLong(field));
}

qlonglong Dataset::asLongLong(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok)
        return qRound64(d);
    return v.toString().trimmed().toLongLong();
}

double Dataset::asDouble(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

QString Dataset::asString(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        // A datetime at midnight is shown as a date only.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                        : dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    return v.toString();
}

QDate Dataset::asDate(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QDateTime Dataset::asDateTime(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

const QVariant& Dataset::emptyCell() {
    static const QVariant empty;
    return empty;
}

}  // namespace korvet
