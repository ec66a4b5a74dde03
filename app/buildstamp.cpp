/*
 * Turns the compiler's fixed-layout date and time texts into a numeric build stamp by reading
 * characters at fixed positions. A position past the end reads as "?" and a non-digit reads as 0,
 * so any text yields a stamp.
 */
#include "app/buildstamp.h"

namespace korvet {

namespace {

QChar at(const QString& s, int i) {
    return i < s.size() ? s.at(i) : QLatin1Char('?');
}

int digit(QChar c) {
    return c.isDigit() ? c.digitValue() : 0;
}

// Months are told apart by their third letter. The first or second letter settles the shared ones:
// "Jan"/"Jun" both end in 'n', "Mar"/"Apr" in 'r'. 'c' and any unknown letter fall to 12.
int monthOf(const QString& d) {
    const QChar c2 = at(d, 2);
    if (c2 == QLatin1Char('?'))
        return 1;
    switch (c2.toLatin1()) {
        case 'n':
            return at(d, 1) == QLatin1Char('a') ? 1 : 6;
        case 'b':
            return 2;
        case 'r':
            return at(d, 0) == QLatin1Char('M') ? 3 : 4;
        case 'y':
            return 5;
        case 'l':
            return 7;
        case 'g':
            return 8;
        case 'p':
            return 9;
        case 't':
            return 10;
        case 'v':
            return 11;
        default:
            return 12;
    }
}

int dayOf(const QString& d) {
    if (at(d, 4) == QLatin1Char('?'))
        return 1;
    // A blank tens place, as in "Jul  5 2024", counts as 0, giving day 5.
    const int tens = at(d, 4) == QLatin1Char(' ') ? 0 : digit(at(d, 4));
    return tens * 10 + digit(at(d, 5));
}

int yearOf(const QString& d) {
    if (at(d, 7) == QLatin1Char('?'))
        return 1900;
    return digit(at(d, 7)) * 1000 + digit(at(d, 8)) * 100 + digit(at(d, 9)) * 10 + digit(at(d, 10));
}

}  // namespace

BuildStamp buildStampOf(const QString& dateText, const QString& timeText) {
    BuildStamp s;
    s.date = yearOf(dateText) * 10000 + monthOf(dateText) * 100 + dayOf(dateText);
    const QString& t = timeText;
    // For example, "19:36:09" gives 36000+32400+1800+360+0+9 = 70569 seconds.
    s.time = digit(at(t, 0)) * 36000 + digit(at(t, 1)) * 3600 + digit(at(t, 3)) * 600 +
             digit(at(t, 4)) * 60 + digit(at(t, 6)) * 10 + digit(at(t, 7));
    return s;
}

BuildTexts& programBuildTexts() {
    // Built once, from this library's own compile texts; callers overwrite it through the returned
    // reference.
    static BuildTexts texts{QStringLiteral(__DATE__), QStringLiteral(__TIME__)};
    return texts;
}

QString loginTitle(const BuildStamp& stamp) {
    return QStringLiteral("Авторизация (build: %1.%2)").arg(stamp.date).arg(stamp.time);
}

}  // namespace korvet
