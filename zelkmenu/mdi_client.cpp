#include "mdi_client.h"

#include <QMdiSubWindow>
#include <QMessageBox>

#include "client_string.h"
#include "commands.h"
#include "frame.h"
#include "help.h"
#include "load_dll.h"
#include "message_window.h"
#include "plot_window.h"
#include "position_window.h"
#include "shell_state.h"
#include "window_request_event.h"

namespace zelk::menu {

TMyMDIClient::TMyMDIClient(QWidget* parent) : QMdiArea(parent) {
  setObjectName("mdiClient");
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

TMyMDIClient::~TMyMDIClient() {
  // Also clears theMain, even when Load DLL never opened a library.
  releaseLoadedLibrary();
}

TMyWindow* TMyMDIClient::createPlotWindow(WindowRequest* request) {
  return new TMyWindow(request, this);
}

void TMyMDIClient::closePlotWindow(int32_t number) {
  for (TMyWindow* w : plotWindows()) {
    if (w->record() && w->record()->number == number) {
      // Deleting directly skips closeEvent, so the user is not asked; the loop runs over a copied
      // list and ends here.
      delete w;  // its destruction ends the recording and frees the record
      return;
    }
  }
}

TMyWindow* TMyMDIClient::activePlotWindow() const {
  return dynamic_cast<TMyWindow*>(activeSubWindow());
}

QList<TMyWindow*> TMyMDIClient::plotWindows() const {
  QList<TMyWindow*> windows;
  for (QMdiSubWindow* child : subWindowList())
    if (auto* w = dynamic_cast<TMyWindow*>(child)) windows << w;
  return windows;
}

bool TMyMDIClient::closeAllChildren(bool includeMessages) {
  // All plot windows are asked before the first is deleted, so one refusal leaves every child
  // open.
  for (TMyWindow* w : plotWindows())
    if (!w->queryClose()) return false;
  for (QMdiSubWindow* child : subWindowList()) {
    bool isPlot = dynamic_cast<TMyWindow*>(child) != nullptr;
    if (isPlot || includeMessages) delete child;
  }
  return true;
}

std::span<const CommandRow<TMyMDIClient>> TMyMDIClient::commands() {
  static const CommandRow<TMyMDIClient> table[] = {
      {kCmdLoadDll, [](TMyMDIClient&, int32_t) { loadDll(); }},
      {kCmdHelp, [](TMyMDIClient&, int32_t) { showShellHelp(); }},
      {kCmdMessages, [](TMyMDIClient&, int32_t) { toggleMessageWindow(); }},
      {kCmdPositionWindow, [](TMyMDIClient&, int32_t) { togglePositionWindow(); }},
      // New windows start smooth or exact as the settings file says; the
      // windows open now keep what their recordings say.
      {kCmdSmoothDrawing,
       [](TMyMDIClient& client, int32_t command) {
         TMyFrame* frame = shellState().frame;
         const bool on = !(frame && frame->isChecked(command));
         if (SetSmoothDrawingDefault(on ? 1 : 0)) {
           if (frame) frame->setChecked(command, on);
         } else {
           QMessageBox::warning(&client, clientString(shellState().title),
                                "The Smooth Drawing setting could not be written to the "
                                "settings file.");
         }
       }},
      // The client's popup items: the choice goes to the menu selection cell.
      {kCmdPopupFirst,
       [](TMyMDIClient&, int32_t command) {
         shellState().menuSelection = command - (kCmdPopupFirst - 1);
       },
       kCmdPopupLast},
  };
  return table;
}

bool TMyMDIClient::enabled(int32_t command) const {
  // Load DLL is disabled until loadDllEnabled, initially 0, is set.
  return command != kCmdLoadDll || loadDllEnabled != 0;
}

bool TMyMDIClient::event(QEvent* e) {
  if (e->type() == kCommandEvent) {
    // A client popup's choice; items past the thirtieth have no handler.
    int32_t command = static_cast<CommandEvent*>(e)->command;
    if (handles(command)) run(command);
    return true;
  }
  if (e->type() != kWindowRequestEvent) return QMdiArea::event(e);
  auto* request = static_cast<WindowRequestEvent*>(e);
  // Nonzero first means second holds a WindowRequest pointer; zero means it holds the window
  // number to close.
  if (request->first != 0) {
    createPlotWindow(reinterpret_cast<WindowRequest*>(request->second));
  } else {
    closePlotWindow(int32_t(request->second));
  }
  // Set even when no window had that number.
  request->served = true;
  return true;
}

}  // namespace zelk::menu
