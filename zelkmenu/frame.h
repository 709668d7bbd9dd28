// The frame: a main window hosting the MDI client, the menu bar built from a
// command table, and the status bar with its message pane and the
// 10-character coordinate pane.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <map>
#include <span>

#include "command_target.h"
#include "commands.h"

class QAction;
class QLabel;
class QMenu;

namespace zelk::menu {

class TMyMDIClient;
class TMyWindow;

class TMyFrame : public QMainWindow, public TableCommandTarget<TMyFrame> {
 public:
  explicit TMyFrame(const QString& title);
  ~TMyFrame() override;

  TMyMDIClient* client() const { return client_; }
  QLabel* coordinatePane() const { return coordinates_; }

  // Replaces the menu bar by one built from the table; no item is checked.
  void setMenu(std::span<const MenuItem> items);
  // The current menu's action of a command, or null.
  QAction* action(int32_t command) const;
  void setChecked(int32_t command, bool on);
  bool isChecked(int32_t command) const;

  // A command from the menu (or a test): offered along the route.
  void routeCommand(int32_t command);
  // Whether the item of the command is enabled: someone on the route handles
  // it, by that one's enable rule.
  bool commandEnabled(int32_t command) const;

  void showStatus(const QString& text);
  // The coordinate pane: the text of a plot window's mouse position, and
  // the window that wrote it last.
  void showCoordinates(QObject* source, const QString& text);
  QObject* coordinateSource() const { return coordinateSource_; }

  bool enabled(int32_t command) const override;
  static std::span<const CommandRow<TMyFrame>> commands();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void updateItems(QMenu* menu);
  void listWindows(QMenu* menu);

  TMyMDIClient* client_;
  QLabel* coordinates_;
  QPointer<QObject> coordinateSource_;
  std::map<int32_t, QAction*> actions_;
  QMenu* windowMenu_ = nullptr;
  bool closing_ = false;  // the plot windows are being asked
};

}  // namespace zelk::menu
