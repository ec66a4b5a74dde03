#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "data/database.h"
#include "data/filter.h"

namespace korvet {

// A query whose rows are fetched into memory on open: a static cursor with a current row,
// record numbers, locate, and a client-side filter over the fetched rows.
class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(Database* db, const QString& sql = {}, QObject* parent = nullptr);
    // A statement kept as its lines, sent joined by line breaks.
    Dataset(Database* db, const QStringList& lines, QObject* parent = nullptr)
        : Dataset(db, lines.join(QLatin1Char('\n')), parent) {}

    Database* database() const { return db_; }

    // SQL text. Lines are sent joined by line breaks. Named values (setParam) are not bound by
    // the driver: boundText writes each into the text as an untyped literal, and the statement
    // goes to the server in one exchange.
    void setSql(const QString& sql);
    void setSqlLines(const QStringList& lines) { setSql(lines.join(QLatin1Char('\n'))); }
    void clearSql() { setSql(QString()); }
    void addSql(const QString& line);
    const QString& sql() const { return sql_; }

    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    void open();  // throws DbError; the dataset stays closed on failure
    void close();
    bool isOpen() const { return open_; }
    // Close and open again, putting the cursor back on the record number it had.
    void reopenKeepingPosition();

    // Navigation over the visible (filtered) rows.
    int recordCount() const { return isOpen() ? int(visible_.size()) : 0; }
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const { return current_ + 1; }  // 1-based; 0 with no current row
    void setRecNo(int recNo);
    int currentRow() const { return current_; }  // 0-based; -1 with no current row
    void setCurrentRow(int row);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // Moves to the first visible row whose field equals value; false leaves the cursor.
    bool locate(const QString& field, const QVariant& value, bool caseInsensitive = false);

    // Client-side filter over the fetched rows (see RowFilter).
    void setFilter(const QString& expression);  // throws std::invalid_argument
    const QString& filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

    // Fields.
    int fieldCount() const { return int(fields_.size()); }
    QStringList fieldNames() const { return fields_; }
    int fieldIndex(const QString& name) const;  // -1 when unknown
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // Typed reads of the current row. A closed or empty dataset, or an empty field, reads as
    // 0, empty text or an invalid date. An unknown field name is a programming error: throws.
    QVariant value(const QString& field) const;
    bool isNull(const QString& field) const;
    int asInt(const QString& field) const;
    qlonglong asLongLong(const QString& field) const;
    double asDouble(const QString& field) const;
    QString asString(const QString& field) const;
    QDate asDate(const QString& field) const;
    QDateTime asDateTime(const QString& field) const;

    // Raw access for grids: visible row, field index; an empty value outside the rows.
    const QVariant& cell(int row, int column) const {
        if (row < 0 || row >= int(visible_.size()) || column < 0 || column >= columns_)
            return emptyCell();
        return cells_[size_t(visible_[size_t(row)]) * size_t(columns_) + size_t(column)];
    }

signals:
    void reset();                  // opened, closed, refiltered
    void currentChanged(int row);  // the current row moved

private:
    void applyFilter(int keepSourceRow);
    static const QVariant& emptyCell();
    // The first cell of a row of the result.
    const QVariant* row(int sourceRow) const;
    int sourceRowCount() const { return columns_ ? int(cells_.size() / size_t(columns_)) : 0; }
    void setCurrentInternal(int row);
    int requireField(const QString& name) const;

    Database* db_;
    QString sql_;
    SqlParams params_;
    bool open_ = false;
    QStringList fields_;
    QHash<QString, int> fieldIndex_;
    // Every cell of the result, row after row, read when the dataset was opened.
    std::vector<QVariant> cells_;
    int columns_ = 0;
    std::vector<int> visible_;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    QString filterText_;
    RowFilter filterExpr_;
    bool filtered_ = false;
};

}  // namespace korvet
