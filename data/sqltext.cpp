#include "data/sqltext.h"

#include <cmath>

#include "data/numbers.h"

namespace korvet::sql {

QString escape(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

QString quote(const QString& text) {
    return QLatin1Char('\'') + escape(text) + QLatin1Char('\'');
}

QString num(qlonglong value) {
    return QString::number(value);
}

QString num(double value) {
    return formatGeneral(value, QLatin1Char('.'));
}

QString date(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

qlonglong parseInt(const QString& text, bool* ok) {
    bool good = false;
    qlonglong v = text.trimmed().toLongLong(&good);
    if (ok)
        *ok = good;
    return good ? v : 0;
}

double parseNumber(const QString& text, bool* ok) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    double v = t.toDouble(&good);
    if (good && !std::isfinite(v))
        good = false;
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

}  // namespace korvet::sql
