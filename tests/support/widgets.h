#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QTest>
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

// Chooses a menu item (or another action) by name.
inline void trigger(const QObject& window, const char* name) {
    child<QAction>(window, name)->trigger();
}
inline void trigger(const QObject* window, const char* name) {
    trigger(*window, name);
}

// The keyboard focus leaves a field by name (its "exit" runs), as Tab or a click elsewhere does.
inline void leave(const QObject& window, const char* name) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(child(window, name), &out);
}
inline void leave(const QObject* window, const char* name) {
    leave(*window, name);
}

// Double-clicks a row of a grid by name; the window must be on screen.
inline void doubleClickRow(const QObject& window, const char* grid, int row) {
    auto* view = child<QAbstractItemView>(window, grid);
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}
inline void doubleClickRow(const QObject* window, const char* grid, int row) {
    doubleClickRow(*window, grid, row);
}

// The text of a line edit by name.
inline QString text(const QObject& window, const char* name) {
    return child<QLineEdit>(window, name)->text();
}
inline QString text(const QObject* window, const char* name) {
    return text(*window, name);
}

}  // namespace korvet::test
