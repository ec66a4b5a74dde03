#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <stdexcept>

// Tests work a window as a user does: they find its components by name (the names the window
// gives them) and press, type and read them.
namespace korvet::test {

// The component `name` of `window`, of type W. Throws when the window has no such component of
// that type, so that a renamed component fails the test instead of crashing it.
template <class W = QWidget>
W* child(const QObject& window, const char* name) {
    W* w = window.findChild<W*>(QString::fromLatin1(name));
    if (!w)
        throw std::logic_error(std::string("no component ") + name + " in " +
                               window.objectName().toStdString() + " " +
                               window.metaObject()->className());
    return w;
}
template <class W = QWidget>
W* child(const QObject* window, const char* name) {
    return child<W>(*window, name);
}

// Presses a button (or checks a box) by name.
inline void click(const QObject& window, const char* name) {
    child<QAbstractButton>(window, name)->click();
}
inline void click(const QObject* window, const char* name) {
    click(*window, name);
}

// Puts a text into a line edit by name, as typing it over the old one does.
inline void setText(const QObject& window, const char* name, const QString& text) {
    child<QLineEdit>(window, name)->setText(text);
}
inline void setText(const QObject* window, const char* name, const QString& text) {
    setText(*window, name, text);
}

// The text of a line edit by name.
inline QString text(const QObject& window, const char* name) {
    return child<QLineEdit>(window, name)->text();
}
inline QString text(const QObject* window, const char* name) {
    return text(*window, name);
}

}  // namespace korvet::test
