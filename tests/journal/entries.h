#pragma once

#include <QDate>
#include <QString>

#include "data/editmode.h"
#include "journal/records.h"

namespace korvet::test {

// The rows a record of the entries below needs on an empty database: the workers 11 and 12, the
// product 101 "КМ-2" of group 501, the kind 201 "СВАРКА" and its operation 301 with a norm.
inline const char* const kTwoWorkersOneOperation[] = {
    "insert into accounts_dep.person(id, fio) values (11,'Иванов Иван'),(12,'Петров')",
    "insert into cmn_classifier.item(id, id_level, s_caption, b_excluded) values (501, 2, "
    "'Шкафы', 0)",
    "insert into cmn_gds_and_srv.gds_and_srv(id, s_caption, id_class_item) values "
    "(101,'КМ-2',501)",
    "insert into accounts_dep.vid_oper(id, vid) values (201,'СВАРКА')",
    "insert into accounts_dep.oper(id, vid, naimen, i_id) values (301,201,0,101)",
    "insert into accounts_dep.norm(o_id, norma, price) values (301,1,1.5)"};

// A record entry filled in as the entry dialog hands it to the save. By default: operation
// "КМ-2; СВАРКА; Готовая продукция" at 1.25, 10 pieces with 1 reject, 0 hours, no colour, added
// on 22.07.2024 in shift 1 (also the day it is entered); each call changes what it names.
class EntryBuilder {
public:
    EntryBuilder(int worker, int operation, int product) {
        e_.workerId = worker;
        e_.operationId = operation;
        e_.productId = product;
        e_.finalPrice = 1.25;
        e_.worker = QStringLiteral("Иванов Иван");
        e_.operation = QStringLiteral("КМ-2; СВАРКА; Готовая продукция");
        e_.quantity = QStringLiteral("10");
        e_.rejects = QStringLiteral("1");
        e_.hours = QStringLiteral("0");
        on(QDate(2024, 7, 22), 1);
        e_.today = e_.date;
    }
    EntryBuilder& as(EditMode mode) {
        e_.mode = mode;
        return *this;
    }
    // A change of the saved record `id`.
    EntryBuilder& changing(int id) {
        e_.recordId = id;
        return as(EditMode::Change);
    }
    EntryBuilder& on(const QDate& date, int shift) {
        e_.date = date;
        e_.shift = shift;
        return *this;
    }
    EntryBuilder& enteredOn(const QDate& today) {
        e_.today = today;
        return *this;
    }
    EntryBuilder& price(double finalPrice) {
        e_.finalPrice = finalPrice;
        return *this;
    }
    EntryBuilder& pieces(const QString& quantity, const QString& rejects) {
        e_.quantity = quantity;
        e_.rejects = rejects;
        return *this;
    }
    EntryBuilder& hours(const QString& hours) {
        e_.hours = hours;
        return *this;
    }
    EntryBuilder& hours(int hours) { return this->hours(QString::number(hours)); }
    EntryBuilder& colour(const QString& colour) {
        e_.colour = colour;
        return *this;
    }
    // A painting operation ("КМ-2; ПОКРАСКА; Готовая продукция"), which needs a colour.
    EntryBuilder& painting(const QString& colour) {
        e_.operation = QStringLiteral("КМ-2; ПОКРАСКА; Готовая продукция");
        return this->colour(colour);
    }
    operator records::Entry() const { return e_; }

private:
    records::Entry e_;
};

inline EntryBuilder entry(int worker, int operation, int product) {
    return EntryBuilder(worker, operation, product);
}

}  // namespace korvet::test
