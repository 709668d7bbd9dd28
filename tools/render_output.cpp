// The output step through the shell's own writers: a PNG is the loaded
// window's view as its replay painted it, the other kinds the metafile
// export of that view. The dots per inch are not used here.
#include "render_output.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <iterator>

#include "mdi_client.h"
#include "metafile.h"
#include "plot_window.h"
#include "shell_state.h"

namespace zelk::render {
namespace {

constexpr const char* kSuffixes[] = {"png", "pdf", "svg", "emf"};

QString suffixOf(const std::string& path) {
  return QFileInfo(QString::fromUtf8(path.c_str())).suffix().toLower();
}

menu::TMyWindow* windowOf(int32_t n) {
  menu::TMyMDIClient* client = menu::shellState().client;
  if (!client) return nullptr;
  for (menu::TMyWindow* w : client->plotWindows())
    if (w->record() && w->record()->number == n) return w;
  return nullptr;
}

bool writePng(menu::TMyWindow* w, const QString& path, std::string* why) {
  w->repaintDrawing();
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && w->image().save(&file, "PNG") && file.commit())
    return true;
  *why = file.errorString().toStdString();
  return false;
}

}  // namespace

bool knownOutput(const std::string& path) {
  const QString suffix = suffixOf(path);
  return std::any_of(std::begin(kSuffixes), std::end(kSuffixes),
                     [&](const char* s) { return suffix == QLatin1String(s); });
}

bool writeOutput(int32_t n, const std::string& path, int32_t, std::string* why) {
  menu::TMyWindow* w = windowOf(n);
  if (!w) {
    *why = "the window is not open";
    return false;
  }
  const QString file = QString::fromUtf8(path.c_str());
  if (suffixOf(path) == "png") return writePng(w, file, why);
  QString reason;
  if (menu::writeMetafile(w, file, &reason)) return true;
  *why = reason.toStdString();
  return false;
}

}  // namespace zelk::render
