/*
 * Runs the import through the client's own connection and shows each progress text in the label
 * for as long as the label exists.
 */
#include "migration/importmenu.h"

#include <QLabel>
#include <QPointer>

#include "migration/import.h"

namespace korvet::migration {

void ImportClick(const QString& mainConnection, QLabel* Label1) {
    QPointer<QLabel> label(Label1);
    runImport(Sources{mainConnection}, [label](const QString& text) {
        if (label)
            label->setText(text);
    });
}

}  // namespace korvet::migration
