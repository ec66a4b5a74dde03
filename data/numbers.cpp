#include "data/numbers.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace korvet {

double roundHalfEven(double value, int places) {
    if (!std::isfinite(value) || places < 0)
        return value;
    // Work on the decimal text of the number (15 significant digits), so that values such as
    // 2.4 or 1.03125 are rounded as written, not as their binary approximation.
    QString text = QString::number(std::fabs(value), 'g', 15);
    if (text.contains(QLatin1Char('e'))) {
        if (std::fabs(value) >= 1e15)
            return value;  // no fractional digits to round
        text = QString::number(std::fabs(value), 'f', 17);
    }
    const int dot = text.indexOf(QLatin1Char('.'));
    const QString frac = dot < 0 ? QString() : text.mid(dot + 1);
    if (frac.size() <= places) {
        // Nothing to round: the number as its 15 significant digits read (1.2 * 1.5 -> 1.8).
        const double clean = text.toDouble();
        return value < 0 ? -clean : clean;
    }
    QString kept = text.left(dot) + frac.left(places);  // the digits scaled by 10^places
    const QString rest = frac.mid(places);
    int cmp = rest[0].digitValue() - 5;  // the dropped digits against one half
    if (cmp == 0) {
        for (int i = 1; i < rest.size(); ++i)
            if (rest[i] != QLatin1Char('0')) {
                cmp = 1;
                break;
            }
    }
    const bool roundUp = cmp > 0 || (cmp == 0 && kept.back().digitValue() % 2 != 0);
    if (roundUp) {
        int i = kept.size() - 1;
        for (; i >= 0 && kept[i] == QLatin1Char('9'); --i)
            kept[i] = QLatin1Char('0');
        if (i < 0)
            kept.prepend(QLatin1Char('1'));
        else
            kept[i] = QChar(kept[i].unicode() + 1);
    }
    const QString out = kept.left(kept.size() - places) + QLatin1Char('.') + kept.right(places);
    const double result = out.toDouble();
    return value < 0 ? -result : result;
}

namespace {

// A number that is a whole number of tenths, hundredths ... millionths (prices, quantities and
// sums nearly always are), written as those digits with the point put in: what "%.15g" writes
// for it, without its general conversion. False for anything else.
//
// It holds because the digits found read back as this very number and are no more than 15: the
// 15-digit decimals lie further apart than two neighbouring doubles, so the one nearest to the
// number, which "%.15g" writes, is these digits.
bool shortDecimal(double value, char* buf, char** end) {
    static constexpr double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const double a = std::fabs(value);
    // "%.15g" writes 0.0001 and above without an exponent, and below 1e15.
    if (!(a >= 1e-4 && a < 1e15))
        return false;
    for (int k = 0; k < int(std::size(kPowers)); ++k) {
        const double scaled = std::nearbyint(a * kPowers[k]);
        if (scaled >= 1e15)
            return false;
        if (scaled / kPowers[k] != a)
            continue;
        char digits[24];
        const auto r =
            std::to_chars(digits, digits + sizeof digits, static_cast<long long>(scaled));
        int n = int(r.ptr - digits);
        char* p = buf;
        if (value < 0)
            *p++ = '-';
        if (n <= k) {
            // 0.0...: zeros between the point and the digits.
            *p++ = '0';
            *p++ = '.';
            for (int z = n; z < k; ++z)
                *p++ = '0';
            std::memcpy(p, digits, size_t(n));
            p += n;
        } else {
            std::memcpy(p, digits, size_t(n - k));
            p += n - k;
            if (k > 0) {
                *p++ = '.';
                std::memcpy(p, digits + n - k, size_t(k));
                p += k;
            }
        }
        *end = p;
        return true;
    }
    return false;
}

}  // namespace

QString formatGeneral(double value, QChar decimalMark) {
    if (value == 0.0)
        return QStringLiteral("0");
    // 15 significant digits, trailing zeros dropped (as "%.15g" writes them).
    char buf[40];
    char* end = buf;
    if (!shortDecimal(value, buf, &end))
        end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15).ptr;
    const char mark = decimalMark.toLatin1();
    if (mark != '.' && mark != 0) {
        std::replace(buf, end, '.', mark);
        return QString::fromLatin1(buf, end - buf);
    }
    QString text = QString::fromLatin1(buf, end - buf);
    if (decimalMark != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalMark);
    return text;
}

QChar systemDecimalMark() {
    // The mark is looked up again only when the default locale has changed.
    thread_local QLocale known(QLocale::c());
    thread_local QChar mark = QLatin1Char('.');
    const QLocale current;
    if (current != known) {
        known = current;
        const QString p = current.decimalPoint();
        mark = p.isEmpty() ? QLatin1Char(',') : p.at(0);
    }
    return mark;
}

bool isNumberType(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

QString formatNumber(double value) {
    return formatGeneral(value, systemDecimalMark());
}

}  // namespace korvet
