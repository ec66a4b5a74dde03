#pragma once

namespace korvet {

// The access role an accepted access code selects at login.
enum class Role { Administrator, Analyst, Foreman, Warehouse };

// What the access role chosen at login leaves usable in the summary reports dialog. The journal
// window fills it from the role the login hands it (TForm1::reportsAccess); the reports dialog
// applies it to its buttons and its product kind choice.
struct ReportsAccess {
    bool detailedByWorkers = true;  // Button1 "Детальный отчет по рабочим"
    bool byProducts = true;         // Button2 "Отчет по продукции"
    bool byWorkers = true;          // Button4 "Отчет по рабочим"
    bool excel = true;              // Button6 "Excel (0 из 0)"
    int productKind = 0;  // RadioGroup1 "Вид продукции": 0 "Все", 1 "Готовая продукция"
    bool productKindEnabled = true;
};

}  // namespace korvet
