// The client: korvet [--import] [database [server]]
#include <QApplication>
#include <exception>

#include "app/buildstamp.h"
#include "app/shell.h"
#include "app/tform23.h"
#include "ui/messages.h"

namespace korvet {
extern const char* const kCompileDate;
extern const char* const kCompileTime;
}  // namespace korvet

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvet::setupApplication(app);
    // Must precede the Shell: TForm23 copies these texts into buildTexts when it is built.
    korvet::programBuildTexts() = {QString::fromLatin1(korvet::kCompileDate),
                                   QString::fromLatin1(korvet::kCompileTime)};

    korvet::Shell shell(app.arguments().mid(1));
    try {
        // A false start has already shown its message and set the exit code. An exception gets the
        // start-up error code instead.
        if (!shell.start())
            return shell.exitCode();
    } catch (const std::exception& e) {
        korvet::msg::showException(e);
        return korvet::kExitStartupError;
    }
    const int loop = app.exec();
    // A requested end, such as an outdated build, returns its own code instead of the loop's.
    return shell.endIsRequested() ? shell.exitCode() : loop;
}
