#include "uikit/ModalHost.h"

#include <QDialog>

namespace fscope {

namespace {

class TExecHost : public IModalHost {
public:
    int Exec(QDialog& dialog) override { return dialog.exec(); }
};

TExecHost execHost;
IModalHost* installedHost = nullptr;

}  // namespace

IModalHost& ModalHost() { return installedHost ? *installedHost : execHost; }

void SetModalHost(IModalHost* host) { installedHost = host; }

}  // namespace fscope
