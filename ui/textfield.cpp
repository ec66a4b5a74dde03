/*
 * Attaches validators that rewrite typed or pasted text before a line edit takes it.
 * OneLineValidator runs the input through oneLine and always accepts the cleaned text, leaving the
 * cut at the width to the edit's maxLength. WholeNumberValidator passes the input through
 * sql::plainDigits and rejects a result that still holds a character outside 0 to 9 or has more
 * than maxDigits of them.
 */
#include "ui/textfield.h"

#include <QLineEdit>
#include <QValidator>

#include "data/sqltext.h"

namespace korvet {

namespace {

bool isBreak(QChar c) {
    switch (c.unicode()) {
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
        case 0x85:
        case 0x2028:
        case 0x2029:
            return true;
        default:
            return false;
    }
}

// The text as one line: line breaks and tabs as a blank (CR LF as one), other control
// characters and halves of surrogate pairs left out.
QString oneLine(const QString& text) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A high surrogate is copied together with its low partner in one step, so a whole pair is
        // never split or filtered.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) {
            continue;  // the LF after it makes the blank
        } else if (isBreak(c)) {
            out += QLatin1Char(' ');
        } else if (!sql::isUnprintable(c)) {
            out += c;
        }
    }
    return out;
}

class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        const QString clean = oneLine(input);
        if (clean != input) {
            // The cursor goes to where its prefix ends after cleaning: for a, CR, LF, b with the
            // cursor at 3, the prefix cleans to "a " and pos becomes 2.
            pos = int(oneLine(input.left(pos)).size());
            input = clean;
        }
        return Acceptable;
    }
};

class WholeNumberValidator : public QValidator {
public:
    WholeNumberValidator(int maxDigits, QObject* parent)
        : QValidator(parent), maxDigits_(maxDigits) {}
    State validate(QString& input, int& pos) const override {
        const QString plain = sql::plainDigits(input);
        for (const QChar c : plain)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        // With maxDigits 3, "1234" is Invalid and the edit keeps its previous text.
        if (maxDigits_ > 0 && plain.size() > maxDigits_)
            return Invalid;
        if (plain != input) {
            input = plain;
            pos = int(plain.size());
        }
        return Acceptable;
    }

private:
    int maxDigits_;
};

}  // namespace

void limitTextField(QLineEdit* edit, int width) {
    edit->setMaxLength(width);
    edit->setValidator(new OneLineValidator(edit));
}

void wholeNumberField(QLineEdit* edit, int maxDigits) {
    edit->setValidator(new WholeNumberValidator(maxDigits, edit));
}

}  // namespace korvet
