#include "tests/support/appwindows.h"

#include "data/datamodule.h"

namespace korvet::test {

AppWindows::AppWindows(TDataModule6& dm)
    : shell_(std::make_unique<Shell>(QStringList{}, dm.ADO_DB.name())), forms(shell_->forms) {
    // A test never ends the process.
    shell_->onEnd = [](int) {};
    shell_->createOver(dm);
}

AppWindows::~AppWindows() = default;

}  // namespace korvet::test
