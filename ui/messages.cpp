/*
 * Routes every message through one replaceable sink. The helpers below build a Message and hand it
 * to sink(), which uses the installed sink or, when none is installed, a single BoxSink showing a
 * modal QMessageBox. guarded and showException turn exceptions into error messages along the same
 * path.
 */
#include "ui/messages.h"

#include <QApplication>
#include <QMessageBox>

#include "data/database.h"

namespace korvet::msg {

namespace {

class BoxSink : public Sink {
public:
    bool show(const Message& m) override {
        QMessageBox box;
        switch (m.icon) {
            case Icon::Error:
                box.setIcon(QMessageBox::Critical);
                break;
            case Icon::Warning:
                box.setIcon(QMessageBox::Warning);
                break;
            case Icon::Information:
                box.setIcon(QMessageBox::Information);
                break;
            case Icon::Question:
                box.setIcon(QMessageBox::Question);
                break;
            case Icon::None:
                break;
        }
        box.setWindowTitle(m.caption);
        box.setText(m.text);
        if (m.question) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
        }
        // exec blocks until the box is closed; a box with only Ok never yields Yes, so every
        // non-question returns false.
        return box.exec() == QMessageBox::Yes;
    }
};

BoxSink& boxes() {
    static BoxSink s;
    return s;
}

// Null means no sink is installed; setSink only swaps the pointer, deleting neither, and returns
// the old one so a test can put it back.
Sink* current = nullptr;

Sink& sink() {
    return current ? *current : boxes();
}

}  // namespace

Sink* setSink(Sink* s) {
    Sink* old = current;
    current = s;
    return old;
}

void error(const QString& text, const QString& caption) {
    sink().show({Icon::Error, caption, text, false});
}

bool ask(const QString& text, const QString& caption) {
    return sink().show({Icon::Question, caption, text, true});
}

void info(const QString& text, const QString& caption) {
    sink().show({Icon::Information, caption, text, false});
}

void warning(const QString& text, const QString& caption) {
    sink().show({Icon::Warning, caption, text, false});
}

void showException(const QString& text) {
    // The program's name, as the standard error display of the toolkit shows it.
    sink().show({Icon::Error, QStringLiteral("Табель"), text, false});
}

void showException(const std::exception& e) {
    // A DbError is shown with its message() instead of what().
    if (const auto* db = dynamic_cast<const DbError*>(&e)) {
        showException(db->message());
        return;
    }
    showException(QString::fromUtf8(e.what()));
}

bool guarded(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        showException(e);
    } catch (...) {
        // An exception that is not a std::exception carries no text, so the box shows an empty
        // one.
        showException(QString());
    }
    return false;
}

}  // namespace korvet::msg
