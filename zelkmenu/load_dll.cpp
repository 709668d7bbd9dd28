// Load DLL: the user picks a client library; its plot windows go, the library
// loaded before is released, and the chosen one is linked when it exports
// "THEMAIN". The shell's loop then ends its pass so that it can be run.
#include "load_dll.h"

#include <dlfcn.h>

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "callbacks.h"
#include "client_string.h"
#include "commands.h"
#include "frame.h"
#include "mdi_client.h"
#include "shell_state.h"

namespace zelk::menu {
namespace {

// The library Load DLL opened last; it stays loaded until the next Load DLL
// or the MDI client's end (releaseLoadedLibrary puts this back).
void* loadedLibrary = nullptr;

QString chooseLibrary(QWidget* owner) {
  QFileDialog dialog(owner);
  dialog.setObjectName("loadDllDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters({"Shared libraries (*.so)", "DLL (*.dll)"});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

void cannotOpen(QWidget* owner) {
  QMessageBox box(QMessageBox::NoIcon, clientString(shellState().title),
                  QString::fromUtf8("Δεν μπορω να ανοιξω το Αρχειο!"), QMessageBox::Ok, owner);
  box.setObjectName("loadDllMessage");
  box.exec();
}

}  // namespace

void releaseLoadedLibrary() {
  ShellState& s = shellState();
  s.theMain = nullptr;
  if (!loadedLibrary) return;
  dlclose(loadedLibrary);
  loadedLibrary = nullptr;
}

void loadDll() {
  ShellState& s = shellState();
  TMyMDIClient* client = s.client;
  if (!client || !s.frame) return;
  const QString path = chooseLibrary(client);
  if (path.isEmpty()) return;

  // Whether every child agreed makes no difference: the library changes anyway.
  (void)client->closeAllChildren(false);
  releaseLoadedLibrary();
  s.linked = false;

  loadedLibrary = dlopen(QFile::encodeName(path).constData(), RTLD_NOW);
  if (loadedLibrary) {
    if (void* entry = dlsym(loadedLibrary, "THEMAIN")) {
      s.theMain = entry;
      s.linked = true;
    }
  }
  if (!s.linked) {
    cannotOpen(client);
    return;
  }

  linkLibrary();
  s.frame->setMenu(commands2());
  if (s.messageWindow) s.frame->setChecked(kCmdMessages, true);
  s.loopStopRequested = true;
}

}  // namespace zelk::menu
