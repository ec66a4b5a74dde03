#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The months of the monthly timesheets: their names, their days and the years to pick from.
namespace korvet::timesheets {

// "Январь" ... "Декабрь".
extern const QStringList kMonthNames;
// The year the hours timesheet's year list starts with.
constexpr int kFirstYear = 2007;

// A month as the half-open range of its first day and the first day of the next month.
struct Month {
    int month = 1;  // 1 ... 12
    int year = 2000;
    QDate first() const { return QDate(year, month, 1); }
    QDate next() const { return first().addMonths(1); }
    int days() const { return first().daysInMonth(); }
};

// The month as the exports title it: "Март 2024".
QString monthTitle(const Month& m);
// The printed timesheet's period: "Март 2024 г.".
QString periodLabel(const Month& m);

// The years of the year list: those of the hours rows, and `today`'s year when it has none yet.
QList<int> yearList(const QList<int>& tableYears, int todayYear);

// What a day column of a month is: beyond the month, a weekend or a working day.
enum class DayColumn { Working, Weekend, BeyondMonth };
// Day n (1 ... 31) of the month: weekends are the days with (n + W) mod 7 equal to 1 or 2, W
// the weekday of the month's first day counted from 1 for Sunday to 7 for Saturday.
DayColumn dayColumn(const Month& m, int day);

// "d<n>" -> n for the day fields d1 ... d31, else 0.
int dayOfField(const QString& field);

}  // namespace korvet::timesheets
