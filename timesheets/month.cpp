/*
 * Supplies the month arithmetic and labels the timesheets share: month titles from the name list,
 * the year list for the year picker, whether a day column is a working day, weekend or beyond the
 * month, and which day a `d<n>` field holds.
 */
#include "timesheets/month.h"

#include <algorithm>

namespace korvet::timesheets {

const QStringList kMonthNames = {
    QStringLiteral("Январь"),  QStringLiteral("Февраль"), QStringLiteral("Март"),
    QStringLiteral("Апрель"),  QStringLiteral("Май"),     QStringLiteral("Июнь"),
    QStringLiteral("Июль"),    QStringLiteral("Август"),  QStringLiteral("Сентябрь"),
    QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"),  QStringLiteral("Декабрь"),
};

QString monthTitle(const Month& m) {
    // QList::value gives an empty name for a month outside 1 ... 12 rather than failing; March
    // 2024 gives "Март 2024".
    return kMonthNames.value(m.month - 1) + QLatin1Char(' ') + QString::number(m.year);
}

QString periodLabel(const Month& m) {
    return monthTitle(m) + QStringLiteral(" г.");
}

QList<int> yearList(const QList<int>& tableYears, int todayYear) {
    QList<int> years = tableYears;
    // The table's years come sorted from their query, so sorting is needed only after today's year
    // is appended at the end.
    if (!years.contains(todayYear)) {
        years << todayYear;
        std::sort(years.begin(), years.end());
    }
    return years;
}

DayColumn dayColumn(const Month& m, int day) {
    if (day < 1 || day > m.days())
        return DayColumn::BeyondMonth;
    // Qt counts Monday 1 ... Sunday 7, so `% 7 + 1` turns Sunday 7 into 1 and Monday 1 into 2,
    // Saturday 6 into 7.
    const int w = m.first().dayOfWeek() % 7 + 1;  // Sunday 1 ... Saturday 7
    // March 2024 starts on a Friday, so w = 6: day 2 gives 8 % 7 = 1 and day 3 gives 9 % 7 = 2,
    // the weekend; day 4 gives 3, a working day.
    const int r = (day + w) % 7;
    return r == 1 || r == 2 ? DayColumn::Weekend : DayColumn::Working;
}

int dayOfField(const QString& field) {
    // Only "d" plus one or two characters can be a day field, so "fio" and "summ" give 0 at once.
    if (field.size() < 2 || field.size() > 3 || field[0] != QLatin1Char('d'))
        return 0;
    bool ok = false;
    const int d = field.mid(1).toInt(&ok);
    return ok && d >= 1 && d <= 31 ? d : 0;
}

}  // namespace korvet::timesheets
