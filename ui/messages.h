#pragma once

#include <QString>
#include <exception>
#include <functional>

// Every message box of the client is shown through here, so that the look is the same
// everywhere and tests can read what a user would see (and answer questions).
namespace korvet::msg {

enum class Icon { None, Information, Warning, Error, Question };

struct Message {
    Icon icon = Icon::None;
    QString caption;
    QString text;
    bool question = false;  // a Yes/No box
};

// Where messages go. The default shows real message boxes; tests install their own.
class Sink {
public:
    virtual ~Sink() = default;
    // Shows the message; for a question returns true on Yes.
    virtual bool show(const Message& m) = 0;
};

// Installs a sink (nullptr restores the message boxes); returns the previous one.
Sink* setSink(Sink* sink);

// The system's refusals and errors: error icon, caption "Ошибка" unless given.
void error(const QString& text, const QString& caption = QStringLiteral("Ошибка"));
// A Yes/No question with a question icon; true on Yes.
bool ask(const QString& text, const QString& caption);
// Information, warning icon variants for the few places that need them.
void info(const QString& text, const QString& caption);
void warning(const QString& text, const QString& caption);

// The standard error display: a failure nobody handled, shown with its own text.
void showException(const std::exception& e);
void showException(const QString& text);

// Runs f and shows any exception it throws with the standard error display; true when f
// finished without one. Every event handler runs its work through this.
bool guarded(const std::function<void()>& f);

}  // namespace korvet::msg
