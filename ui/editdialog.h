#pragma once

#include <QPushButton>
#include <QString>

#include "ui/form.h"

class QLayout;
class QWidget;

namespace korvet {

// Lays out an edit dialog: its fields above a row with the save button (the default button) and
// the cancel button (also Esc, closes the dialog) at the right. The dialog gets a fixed border:
// it keeps the size of its content and offers neither maximise nor resize. The two buttons are
// made here, after the fields, so that Tab reaches them last.
void layoutEditDialog(Form& dialog, QWidget* fields, QPushButton*& save, QPushButton*& cancel,
                      const QString& saveText = QStringLiteral("Записать"),
                      const QString& cancelText = QStringLiteral("Отмена"));
// The same for fields held by a layout.
void layoutEditDialog(Form& dialog, QLayout* fields, QPushButton*& save, QPushButton*& cancel,
                      const QString& saveText = QStringLiteral("Записать"),
                      const QString& cancelText = QStringLiteral("Отмена"));

}  // namespace korvet
