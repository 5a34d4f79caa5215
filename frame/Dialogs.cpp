// Every plug-in exports the two inline members of the host's dialog classes
// that the host's headers leave to it; taking their addresses makes sure the
// compiler emits them even in a plug-in without a dialog.
#include "frame/Dialogs.h"

namespace {
__attribute__((used)) Boolean (KeyList::*const kExportHasKeys)() const = &KeyList::HasKeys;
__attribute__((used)) void (TDialog::*const kExportAddView)(TDlgView*) = &TDialog::AddView;
}  // namespace
