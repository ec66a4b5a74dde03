#pragma once

#include <memory>

#include "app/shell.h"
#include "ui/forms.h"

namespace korvet::test {

// Every window of the client over a test's data module, created as start-up creates them (the
// journal with its widgets, the login window hidden). Tests reach a window through `forms`.
class AppWindows {
public:
    explicit AppWindows(TDataModule6& dm);
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

private:
    std::unique_ptr<Shell> shell_;

public:
    Forms& forms;
};

}  // namespace korvet::test
