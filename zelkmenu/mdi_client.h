// The frame's client area: parent of every plot window and of the message
// window; it serves the library's window requests and its own commands.
#pragma once

#include <QMdiArea>

#include "command_target.h"
#include "windowrecord.h"

namespace zelk::menu {

class TMyWindow;

class TMyMDIClient : public QMdiArea, public TableCommandTarget<TMyMDIClient> {
 public:
  explicit TMyMDIClient(QWidget* parent = nullptr);
  ~TMyMDIClient() override;

  // The window request: creates the plot window and fills request->record.
  TMyWindow* createPlotWindow(WindowRequest* request);
  // Closes the first plot window whose record has this number, if any.
  void closePlotWindow(int32_t number);
  // The active plot window, or null (the message window or nothing active).
  TMyWindow* activePlotWindow() const;
  QList<TMyWindow*> plotWindows() const;

  // The close-all-children rule: every child but the message window is asked
  // first; with includeMessages false the message window stays.
  bool closeAllChildren(bool includeMessages);

  int loadDllEnabled = 0;

  bool enabled(int32_t command) const override;
  static std::span<const CommandRow<TMyMDIClient>> commands();

 protected:
  bool event(QEvent* e) override;
};

}  // namespace zelk::menu
