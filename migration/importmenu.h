#pragma once

#include <QString>

class QLabel;

namespace korvet::migration {

// The journal window's hidden menu item "Импорт": imports from the workstation's data sources
// "Tabel" and "Tabel_PgSQL", with the production records of the current database
// (`mainConnection`, the connection string of the client's own connection). The progress texts
// go into the journal's hidden label `Label1`; the window stays responsive meanwhile. No
// message at the start or the end; a failure throws (the menu item's guard shows it) and leaves
// the target as it was.
void ImportClick(const QString& mainConnection, QLabel* Label1);

}  // namespace korvet::migration
