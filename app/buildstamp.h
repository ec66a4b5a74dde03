#pragma once

#include <QString>

namespace korvet {

// This build's stamp: the compile date as YYYYMMDD and the compile time in seconds since
// midnight. Builds are ordered by the pair (date, time).
struct BuildStamp {
    int date = 0;
    int time = 0;
    friend bool operator==(const BuildStamp&, const BuildStamp&) = default;
};

// The stamp of the compiler's date and time texts ("Mmm dd yyyy", the tens of a day below 10
// as a blank, and "hh:mm:ss"). A "?" in the month, the day or the year (a compiler without a
// date) gives January, day 1 and the year 1900; a text too short reads as "?".
BuildStamp buildStampOf(const QString& dateText, const QString& timeText);

// The compile date and time texts of the program (set by the executable; the application
// library's own compile time until then).
struct BuildTexts {
    QString date;
    QString time;
};
BuildTexts& programBuildTexts();

// The login window's title: "Авторизация (build: 20240729.70569)".
QString loginTitle(const BuildStamp& stamp);

}  // namespace korvet
