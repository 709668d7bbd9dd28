// "Set New Factor": the track bar runs logarithmically from the smallest
// factor at one end through 1 in the middle to the largest at the other.
#include "factor_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "plot_window.h"
#include "shell_state.h"
#include "view_record.h"

namespace zelk::menu {
namespace {

constexpr double kSmallest = 0.05;
constexpr double kLargest = 1 / kSmallest;
constexpr int kFirstPosition = 1;
constexpr int kLastPosition = 1000;
constexpr int kMiddle = 500;  // factor 1
constexpr int kEditLength = 20;
constexpr qsizetype kReadLength = 9;  // characters of the edit taken as the number
constexpr int kTemplateWidth = 144;   // dialog units
constexpr int kCaptionButtons = 4;    // a window manager's icon, minimize, maximize, close

// Positions per unit of ln(factor): the ends are the smallest and largest factor.
double positionsPerLog() {
  return -kMiddle / std::log(kSmallest);
}

int positionOf(double factor) {
  const double p = positionsPerLog() * std::log(factor) + kMiddle;
  if (!(p >= kFirstPosition)) return kFirstPosition;  // also 0, negative and NaN factors
  if (p > kLastPosition) return kLastPosition;
  return int(p);
}

double factorAt(int position) {
  return std::exp((position - kMiddle) / positionsPerLog());
}

QString shown(double factor) {
  return QString::asprintf("%1.2f", factor);
}

// The number at the start of the text, the way the edit is read; no number is 0.
double leadingNumber(const QString& text) {
  const QByteArray bytes = text.left(kReadLength).toLatin1();
  const char* first = bytes.constData();
  const char* last = first + bytes.size();
  while (first < last && (*first == ' ' || *first == '\t')) ++first;
  if (first < last && *first == '+') ++first;
  double value = 0;
  if (std::from_chars(first, last, value).ec != std::errc()) return 0;
  return value;
}

// Wide enough for the template and for the whole title in a caption: its
// text in bold with room for the caption's buttons, each as wide as the
// caption is high.
int dialogWidth(const QWidget* dialog) {
  const QFontMetrics text = dialog->fontMetrics();
  QFont bold = dialog->font();
  bold.setBold(true);
  const QFontMetrics caption(bold);
  const int buttonSide =
      std::max(caption.height(), dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight));
  const int title = caption.horizontalAdvance(dialog->windowTitle()) +
                    kCaptionButtons * buttonSide + 4 * caption.averageCharWidth();
  return std::max(title, kTemplateWidth * text.averageCharWidth() / 4);
}

class TFactorDialog : public QDialog {
 public:
  explicit TFactorDialog(TMyWindow* window);

 protected:
  void accept() override;
  void reject() override;

 private:
  void trackBarMoved();

  TMyWindow* window_;
  QLineEdit* edit_;
  QSlider* trackBar_;
  float before_;  // the factor as the dialog opened, for Cancel
};

TFactorDialog::TFactorDialog(TMyWindow* window) : QDialog(window), window_(window) {
  setObjectName("factorDialog");
  setWindowTitle("Set New Factor");

  edit_ = new QLineEdit(this);
  edit_->setObjectName("101");
  edit_->setMaxLength(kEditLength);

  auto* border = new QFrame(this);
  border->setFrameStyle(QFrame::Box | QFrame::Plain);
  trackBar_ = new QSlider(Qt::Horizontal, border);
  trackBar_->setObjectName("103");
  trackBar_->setAccessibleName("TrackBar1");
  trackBar_->setRange(kFirstPosition, kLastPosition);
  auto* borderLayout = new QVBoxLayout(border);
  borderLayout->setContentsMargins(2, 2, 2, 2);
  borderLayout->addWidget(trackBar_);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("1");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TFactorDialog::accept);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("2");
  connect(cancel, &QPushButton::clicked, this, &TFactorDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edit_);
  layout->addWidget(border);
  layout->addLayout(buttons);
  setMinimumWidth(dialogWidth(this));

  const float factor = window_->record()->userScale;
  before_ = factor;
  edit_->setText(shown(factor));
  trackBar_->setValue(positionOf(factor));  // before the connections: setting up changes nothing
  connect(trackBar_, &QSlider::valueChanged, this, &TFactorDialog::trackBarMoved);
  connect(trackBar_, &QSlider::sliderReleased, this, &TFactorDialog::trackBarMoved);
}

void TFactorDialog::trackBarMoved() {
  const double factor = factorAt(trackBar_->value());
  setUserScale(*window_->record(), float(factor));
  edit_->setText(shown(factor));
}

void TFactorDialog::accept() {
  const double factor = leadingNumber(edit_->text());
  if (!(factor >= kSmallest && factor <= kLargest)) {
    QApplication::beep();
    return;
  }
  setUserScale(*window_->record(), float(factor));
  QDialog::accept();
}

// Cancel, Escape and the caption's close leave the factor as it was.
void TFactorDialog::reject() {
  setUserScale(*window_->record(), before_);
  QDialog::reject();
}

}  // namespace

void runFactorDialog(TMyWindow* window) {
  if (!window || !window->record() || !shellState().linked) return;
  const float before = window->record()->scale;
  {
    TFactorDialog dialog(window);
    dialog.exec();
  }
  // The drawing grows or shrinks about the middle of the view.
  const ViewGeometry g = rescaled(viewOf(*window->record()));
  const ViewGeometry kept = keptAt(g, centre(g), before);
  setScales(*window->record(), kept);
  setShift(*window->record(), kept);
  window->repaintDrawing();
}

}  // namespace zelk::menu
