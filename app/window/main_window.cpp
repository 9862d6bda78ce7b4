/*
 * Builds and drives the main window. The header holds P and T, Run, Close, Save As and two output
 * boxes. Below it are a tab widget with the report and its summary, a plot and, for model set "62"
 * only, a P–T view, then a progress row. Run checks both numbers, asks for an analysis through the
 * replaceable dialogs and starts the run thread. Its progress and outcome callbacks update the
 * bar, then load the first report written and fill the plot, the P–T view and the summary. Save As
 * writes the shown text, then the unshown tail of a cut report, through a QSaveFile.
 */
#include "app/window/main_window.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>

#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/front_end.hpp"
#include "app/window/file_names.hpp"
#include "app/window/plot_view.hpp"
#include "app/window/pt_view.hpp"
#include "app/window/words.hpp"
#include "run/run.hpp"

namespace dovrel {

namespace {

// The client area's design size. make_header places the header at absolute pixel positions within
// this width, and this size is kept when no screen is found.
constexpr int kClientWidth = 609;
constexpr int kClientHeight = 407;
// The header's fixed height, which is also part of the window's minimum height.
constexpr int kHeaderHeight = 49;
constexpr int kReportPixels = 13;
constexpr int kSubtitlePixels = 12;
constexpr int kMinimumReportHeight = 120;
constexpr int kSummaryLines = 6;  // the summary's first height
// The Report tab shows the first 4 MB of a longer report (some 5,000 samples): the text view
// lays out about 10 MB a second here, on the window's own thread.
constexpr qint64 kShownReportBytes = qint64{4} << 20;
// Room left for the window manager's frame when the window is placed before it has one.
constexpr QMargins kFrameAllowance(8, 32, 8, 8);
// The title's text colour, and Run's face colour when the look makes Run the default button.
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kTeal(0x00, 0x80, 0x80);
// Used by the report's save dialog and after the analysis filter. filter_suffix gives "txt" for
// its first entry, so a name typed as "out" becomes "out.txt".
const QString kReportFilter = QStringLiteral("Text Files (*.txt);;All Files (*)");
// The widest values the P and T fields are made to show whole.
const QString kWidestPressure = QStringLiteral("12.50");
// Used only to size the fields. Longer values can still be typed and scroll within the field.
const QString kWidestTemperature = QStringLiteral("1050.5");

// Uses an explicit length, so the view needs no terminating null.
QString qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The local 8-bit file-name encoding that QFile uses, so names round-trip with from_path.
std::filesystem::path to_path(const QString& name) {
  return QFile::encodeName(name).toStdString();
}

QString from_path(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

QFont font_of(const QString& family, int pixels) {
  QFont font(family);
  font.setPixelSize(pixels);
  return font;
}

// FreeMono where it is installed, else the system's fixed-pitch font, so the report's
// columns line up either way.
QFont report_font() {
  QFont font = QFontDatabase::families().contains(QStringLiteral("FreeMono"))
                   ? QFont(QStringLiteral("FreeMono"))
                   : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setFixedPitch(true);
  font.setPixelSize(kReportPixels);
  return font;
}

// A push button that draws its keyboard focus plainly, whatever the style and face colour.
class FocusButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  // Paints the style's button first, then a dotted outline inset a few pixels in the button text
  // colour, so focus shows on the teal face as well.
  void paintEvent(QPaintEvent* event) override {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
  }
};

// The object name is how findChild finds a widget, as the constructor does for Close.
template <class Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// Absolute geometry inside the parent: these widgets are not in a layout.
template <class Widget>
Widget* place(Widget* widget, const char* name, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
  return named(widget, name);
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top,
              int width, int height) {
  return place(new QLabel(caption, parent), name, left, top, width, height);
}

// Header buttons share one row, 13 pixels down and 75 by 20 pixels. Only the left edge varies.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left) {
  return place(new FocusButton(caption, parent), name, left, 13, 75, 20);
}

// Changes one role in a copy of the widget's palette, so only this widget and its children change.
void set_colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

// The width at which `edit` shows `text` whole, frame and margins included, in its style.
int width_to_show(const QLineEdit& edit, const QString& text) {
  // Builds the style option the edit would paint with, so the style can add its own frame around
  // the text.
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
  const QMargins margins = edit.textMargins();
  constexpr int kInnerMargins = 2 * 2 + 1;  // the edit's own side margins, and the cursor
  const QSize text_size(edit.fontMetrics().horizontalAdvance(text) + kInnerMargins +
                            margins.left() + margins.right(),
                        edit.fontMetrics().height());
  // Grows the text's size to the edit's outer size. Only the width is used.
  return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, text_size, &edit).width();
}

// P or T as typed, or nothing after telling the user which field holds what.
std::optional<double> number_in(const QLineEdit& edit, const char* field,
                                const std::function<void(const QString&)>& show_error) {
  const QString text = edit.text();
  // Surrounding spaces are ignored. The error message quotes the text as typed, untrimmed.
  if (const auto value = parse_number(text.trimmed().toStdString())) return value;
  show_error(QStringLiteral("The %1 must be a number, got \"%2\".")
                 .arg(QLatin1String(field), text));
  return std::nullopt;
}


QString located(const RunWarning& warning) {
  return warning.line == 0 ? QString() : QStringLiteral("line %1: ").arg(warning.line);
}

// What the summary below the report says about a run that ended.
QString summary_text(const RunOutcome& outcome, const QString& input,
                     const RunSettings& settings, const QString& shown_report) {
  // Lines go in this order: the result, any conditions warning, what a run without a summary left
  // unchanged, skipped samples, warnings, solver console lines and the files written.
  QStringList lines;
  const QString conditions = QStringLiteral("P = %1 kbar, T = %2 degC")
                                 .arg(settings.pressure_kbar)
                                 .arg(settings.temperature_c);
  if (const auto& summary = outcome.summary) {
    lines << QStringLiteral("Run of %1 at %2: %3, %4 evaluated, %5 skipped (%6 with an "
                            "unknown mineral code).")
                 .arg(input, conditions,
                      counted(static_cast<qint64>(summary->samples), QStringLiteral("sample")))
                 .arg(summary->evaluated)
                 .arg(summary->skipped)
                 .arg(summary->unknown_codes);
  } else {
    // Without a summary, the run was either cancelled or failed. The error text is decoded from
    // the local 8-bit encoding.
    lines << (outcome.cancelled
                  ? QStringLiteral("The run of %1 was cancelled after %2.")
                        .arg(input, counted(static_cast<qint64>(outcome.samples_done),
                                            QStringLiteral("sample")))
                  : QStringLiteral("The run of %1 failed: %2")
                        .arg(input, QString::fromLocal8Bit(outcome.error.c_str())));
  }
  // Run all the same, but said where it is read next: bar or kelvin typed by mistake.
  if (const auto warning = conditions_warning(settings))
    lines << QStringLiteral("Check the conditions: ") + QString::fromStdString(*warning);
  if (!outcome.summary) {
    lines << QStringLiteral("No output file was changed.");
    // shown_report is empty only while Save As is still disabled, that is, before any report has
    // been loaded.
    lines << (shown_report.isEmpty()
                  ? QStringLiteral("No report is shown.")
                  : QStringLiteral("The report shown is the previous one, %1.").arg(shown_report));
  }
  if (outcome.summary && !outcome.summary->skipped_samples.empty()) {
    lines << QStringLiteral("Skipped:");
    for (const SkippedSample& skipped : outcome.summary->skipped_samples)
      lines << QStringLiteral("  line %1: %2 %3: %4")
                   .arg(skipped.line)
                   .arg(QString::fromStdString(skipped.code), QString::fromStdString(skipped.name),
                        QString::fromStdString(skipped.reason));
  }
  if (!outcome.warnings.empty()) {
    lines << QStringLiteral("Warnings:");
    for (const RunWarning& warning : outcome.warnings)
      lines << QStringLiteral("  ") + located(warning) + QString::fromStdString(warning.text);
  }
  if (outcome.summary && !outcome.summary->console_lines.empty()) {
    lines << QStringLiteral("Order-equation solver:");
    for (const std::string& line : outcome.summary->console_lines)
      lines << QStringLiteral("  ") + QString::fromStdString(line);
  }
  // The files in the order the run gives. run_ended loads the first of them as the report.
  if (outcome.summary) {
    lines << QStringLiteral("Written:");
    for (const std::filesystem::path& path : outcome.summary->written)
      lines << QStringLiteral("  ") + from_path(path);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

QString analysis_filter() {
  // The ";;" separator adds the report filter's Text Files and All Files entries after the
  // analyses.
  return QStringLiteral("Analyses (*.txt *.csv *.tsv *.xlsx);;") + kReportFilter;
}

QSize initial_size(const QRect& available, const QSize& minimum) {
  // QSize division rounds each side. For 1920 by 1040 available, 3840 by 2080 divided by 3 gives
  // 1280 by 693. A larger minimum wins side by side.
  return (available.size() * 2 / 3).expandedTo(minimum);
}

QRect fit_on_screen(const QRect& frame, const QSize& minimum, const QRect& available) {
  // The size is capped at the screen first and then raised to the minimum, so the minimum wins on
  // a smaller screen. Right and bottom are pulled in before left and top are pushed out, so an
  // oversized window keeps its top-left on screen. For example, x 1800 and width 400 on 0..1919
  // gives right 2199, moved to 1919, so left becomes 1520.
  QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()).expandedTo(minimum));
  fitted.moveRight(std::min(fitted.right(), available.right()));
  fitted.moveBottom(std::min(fitted.bottom(), available.bottom()));
  fitted.moveLeft(std::max(fitted.left(), available.left()));
  fitted.moveTop(std::max(fitted.top(), available.top()));
  return fitted;
}

// Hands the run thread the two callbacks through which progress and the finished outcome reach
// show_progress and run_ended.
MainWindow::MainWindow(const ModelSet& set, const WindowLook& look, QWidget* parent)
    : QWidget(parent),
      set_(set),
      look_(look),
      run_thread_(
          this, [this](const RunProgress& progress) { show_progress(progress); },
          [this](RunOutcome outcome) { run_ended(std::move(outcome)); }) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(qstring(set.caption));

  // Must come first: it creates the P and T fields that the P–T view takes by reference, and the
  // buttons used by the tab order and shortcuts.
  QWidget* header = make_header(look);
  tabs_ = named(new QTabWidget(this), "tabs");
  tabs_->setTabPosition(QTabWidget::South);
  tabs_->setDocumentMode(true);
  tabs_->tabBar()->setObjectName(QStringLiteral("tabBar"));
  tabs_->addTab(make_report_page(), QStringLiteral("Report"));
  plot_ = named(new PlotView(tabs_), "plot");
  tabs_->addTab(plot_, QStringLiteral("Plot"));
  // Only set "62" gets a P–T tab. Otherwise pt_ stays null, and the Ctrl+Enter shortcuts and
  // run_ended check for that.
  if (set.name == "62") {
    pt_ = named(new PtView(set, *pressure_, *temperature_, tabs_), "ptView");
    tabs_->addTab(pt_, QStringLiteral("P–T"));
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(header);
  layout->addWidget(tabs_, 1);
  layout->addWidget(make_progress_row());

  // Close has no member of its own. It is found by the object name that make_header gave it.
  QPushButton* close_button = findChild<QPushButton*>(QStringLiteral("closeButton"));
  // Focus moves P, T, Run, Close, report, summary, Save As, the two boxes, then the tab bar,
  // instead of following creation order.
  setTabOrder(pressure_, temperature_);
  setTabOrder(temperature_, run_);
  setTabOrder(run_, close_button);
  setTabOrder(close_button, report_);
  setTabOrder(report_, summary_);
  setTabOrder(summary_, save_as_);
  setTabOrder(save_as_, csv_tables_);
  setTabOrder(csv_tables_, workbook_);
  setTabOrder(workbook_, tabs_->tabBar());

  // Each shortcut belongs to the window, so it fires whichever child has focus. click() does
  // nothing on a disabled button, so Ctrl+R is ignored while Run is disabled during a run.
  const auto shortcut = [this](const QKeySequence& keys, auto action) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { run_->click(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save_as_->click(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { show_find_bar(); });
  // Both Return and the keypad's Enter, with Ctrl, switch to the P–T tab and compute there.
  if (pt_ != nullptr)
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
      shortcut(QKeySequence(Qt::CTRL | key), [this] {
        tabs_->setCurrentWidget(pt_);
        pt_->compute();
      });

  // Every control of the header stays visible, and the report keeps a few lines.
  const QRect controls = header->childrenRect();
  // Adding the leftmost control's offset to the rightmost control's right edge leaves the same
  // margin on the right. The height adds the header, the report's minimum and the tab bar.
  setMinimumSize(controls.right() + controls.left(), kHeaderHeight + kMinimumReportHeight +
                                                         tabs_->tabBar()->sizeHint().height());
  resize(kClientWidth, kClientHeight);
  // The screen holding the look's opening point, else the primary screen. With no screen at all,
  // the window keeps its design size and the system's placement.
  const QScreen* screen = QGuiApplication::screenAt(QPoint(look.left, look.top));
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    resize(initial_size(screen->availableGeometry(), minimumSize()));
    // The look's point is where the client area opens. The allowance turns it into an estimated
    // framed rectangle to fit, and is then taken off again to size and move the client area.
    const QRect wanted = QRect(QPoint(look.left, look.top), size()) + kFrameAllowance;
    const QRect fitted = fit_on_screen(wanted, minimumSize().grownBy(kFrameAllowance),
                                       screen->availableGeometry()) -
                         kFrameAllowance;
    resize(fitted.size());
    move(fitted.topLeft());
  }

  connect(run_, &QPushButton::clicked, this, [this] { run(); });
  connect(close_button, &QPushButton::clicked, this, [this] { close(); });
  connect(save_as_, &QPushButton::clicked, this, [this] { save_as(); });

  // Default dialogs, set last so tests can replace them afterwards through dialogs(). The open
  // dialog starts in the given directory and accepts only an existing file.
  dialogs_.open_analysis = [this](const QString& directory) {
    QFileDialog dialog(this, QStringLiteral("Open"), directory, analysis_filter());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  dialogs_.save_report = [this](const QString& proposed) {
    return ask_save_name(this, QStringLiteral("Save As"), kReportFilter, proposed);
  };
  dialogs_.show_error = [this](const QString& message) {
    QMessageBox::critical(this, windowTitle(), message);
  };
}

QWidget* MainWindow::make_header(const WindowLook& look) {
  // A sunken panel whose controls keep fixed pixel places. Only the title, Workbook and the P and
  // T fields take their widths from their content.
  auto* header = place(new QFrame(this), "header", 0, 0, kClientWidth, kHeaderHeight);
  header->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  header->setFixedHeight(kHeaderHeight);

  const QString caption = qstring(set_.caption);
  QLabel* title = label(header, "programName", caption, 232, 8, 72, 33);
  title->setFont(font_of(QStringLiteral("FreeSans"), look.title_pixels));
  set_colour(title, QPalette::WindowText, kMaroon);
  // 72 pixels hold neither name at these heights: widen rather than cut the program's name.
  title->resize(std::max(title->width(), title->sizeHint().width()), title->height());
  QLabel* subtitle = label(header, "subtitle",
                           QStringLiteral("Activity-composition program for minerals."), 128, 35,
                           336, 14);
  subtitle->setFont(font_of(QStringLiteral("Trebuchet MS"), kSubtitlePixels));

  // Save As stays disabled until load_report succeeds, and both save_as and Ctrl+S go through that
  // state.
  run_ = button(header, "runButton", QStringLiteral("Run"), 8);
  button(header, "closeButton", QStringLiteral("Close"), 88);
  save_as_ = button(header, "saveAsButton", QStringLiteral("Save As"), 512);
  save_as_->setEnabled(false);  // until there is a report to save
  // Under Run and Close, left of the subtitle: also write BASE_formula.csv and
  // BASE_activities.csv.
  csv_tables_ = place(new QCheckBox(QStringLiteral("CSV tables"), header), "csvTables", 8, 33,
                      110, 16);
  // Under Save As, where the subtitle leaves room: BASE.xlsx with the same tables.
  workbook_ = place(new QCheckBox(QStringLiteral("Workbook"), header), "workbook", 512, 33, 0,
                    16);
  // Created at width 0, then given its size hint, so its caption decides the width.
  workbook_->resize(workbook_->sizeHint().width(), workbook_->height());
  workbook_->setToolTip(QStringLiteral("Also write the CSV tables as one Excel workbook, "
                                       "BASE.xlsx"));
  // Only this look paints Run teal and makes it the default button. keyPressEvent checks the same
  // flag to press Run on a bare Enter.
  if (look.run_is_default) {
    set_colour(run_, QPalette::Button, kTeal);
    run_->setDefault(true);
  }

  // P and T keep their places beside Save As and grow leftwards to show their widest values,
  // each label at its old distance before its field.
  constexpr int kLabelToField = 32;
  constexpr int kPressureToTemperatureLabel = 8;
  // T's right edge stays 8 pixels left of Save As. If "1050.5" needs 52 pixels, the field spans
  // 452 to 504 and its label starts at 420.
  constexpr int kTemperatureRight = 504;
  temperature_ = named(new QLineEdit(QStringLiteral("550"), header), "temperatureEdit");
  const int temperature_width =
      std::max(32, width_to_show(*temperature_, kWidestTemperature));
  const int temperature_left = kTemperatureRight - temperature_width;
  temperature_->setGeometry(temperature_left, 13, temperature_width, 28);
  const int temperature_label = temperature_left - kLabelToField;
  label(header, "temperatureLabel", QStringLiteral("T C"), temperature_label, 13, 19, 16);

  pressure_ = named(new QLineEdit(QStringLiteral("6"), header), "pressureEdit");
  const int pressure_width = std::max(24, width_to_show(*pressure_, kWidestPressure));
  // P ends 8 pixels before the T label. Continuing the example with P 40 wide, it starts at 420 −
  // 8 − 40 = 372, and its label at 340.
  const int pressure_left = temperature_label - kPressureToTemperatureLabel - pressure_width;
  pressure_->setGeometry(pressure_left, 13, pressure_width, 28);
  label(header, "pressureLabel", QStringLiteral("P kb"), pressure_left - kLabelToField, 13, 26,
        16);
  return header;
}

// Report and summary share a vertical splitter above the hidden find bar. The report takes the
// extra height, and neither pane can collapse to nothing.
QWidget* MainWindow::make_report_page() {
  auto* page = new QWidget;
  // Left editable: Save As writes the text as shown, edits included.
  report_ = named(new QPlainTextEdit(page), "report");
  report_->setFont(report_font());
  report_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The report is a table: wrapped lines would break its columns.
  report_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab moves focus instead of inserting a tab, so the constructor's tab order passes through both
  // text areas.
  report_->setTabChangesFocus(true);

  summary_ = named(new QPlainTextEdit(page), "summary");
  summary_->setReadOnly(true);
  summary_->setTabChangesFocus(true);
  summary_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  summary_->hide();  // until there is a run to sum up

  auto* splitter = named(new QSplitter(Qt::Vertical, page), "reportSplitter");
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(report_);
  splitter->addWidget(summary_);
  splitter->setStretchFactor(0, 1);

  find_bar_ = named(new QWidget(page), "findBar");
  find_ = named(new QLineEdit(find_bar_), "findEdit");
  find_->setPlaceholderText(QStringLiteral("Find in the report (Enter: next, Shift+Enter: "
                                           "previous, Esc: close)"));
  find_->setClearButtonEnabled(true);
  auto* find_layout = new QHBoxLayout(find_bar_);
  find_layout->setContentsMargins(2, 2, 2, 2);
  find_layout->addWidget(new QLabel(QStringLiteral("Find:"), find_bar_));
  find_layout->addWidget(find_, 1);
  find_bar_->hide();
  // Fires only on user edits. Each edit restarts from the top, so the first match of the new text
  // is selected, and Enter then steps on from it.
  connect(find_, &QLineEdit::textEdited, this, [this] {
    report_->moveCursor(QTextCursor::Start);
    find_in_report(false);
  });

  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(splitter, 1);
  layout->addWidget(find_bar_);
  return page;
}

void MainWindow::show_find_bar() {
  // The bar is on the Report page (index 0), so that tab is brought forward. Selecting the old
  // text lets typing replace it.
  tabs_->setCurrentIndex(0);
  find_bar_->show();
  find_->setFocus();
  find_->selectAll();
}

void MainWindow::find_in_report(bool backwards) {
  const QString text = find_->text();
  // An empty search counts as found and moves nothing. Otherwise the search starts from the
  // report's cursor, and a miss jumps to the far end and tries once more, so only a second miss
  // turns the field pink.
  bool found = text.isEmpty() ||
               report_->find(text, backwards ? QTextDocument::FindBackward
                                             : QTextDocument::FindFlags());
  if (!found) {  // wrap around once
    report_->moveCursor(backwards ? QTextCursor::End : QTextCursor::Start);
    found = report_->find(text, backwards ? QTextDocument::FindBackward
                                          : QTextDocument::FindFlags());
  }
  QPalette palette = find_->palette();
  // A match restores the window's own base colour, clearing an earlier pink.
  palette.setColor(QPalette::Base, found ? QWidget::palette().color(QPalette::Base)
                                         : QColor(0xff, 0xd0, 0xd0));
  find_->setPalette(palette);
}

void MainWindow::run() {
  // Does nothing while a run is going. After the two numbers, the conditions are checked together,
  // and any failure shows an error and starts nothing.
  if (running()) return;
  // Both numbers before any file is chosen or touched, so a typo costs nothing.
  const auto pressure = number_in(*pressure_, "pressure (P, kbar)", dialogs_.show_error);
  if (!pressure) return;
  const auto temperature = number_in(*temperature_, "temperature (T, degC)", dialogs_.show_error);
  if (!temperature) return;
  RunSettings settings;
  settings.pressure_kbar = *pressure;
  settings.temperature_c = *temperature;
  settings.csv_tables = csv_tables_->isChecked();
  settings.workbook = workbook_->isChecked();
  settings.jobs = 0;  // one thread per core, as on the command line
  if (const auto error = conditions_error(settings)) {
    dialogs_.show_error(QString::fromStdString(*error));
    return;
  }
  const QString directory =
      last_analysis_.isEmpty() ? QDir::currentPath() : QFileInfo(last_analysis_).absolutePath();
  const QString input = dialogs_.open_analysis(directory);
  if (input.isEmpty()) return;
  last_analysis_ = input;

  // Kept for run_ended, which labels the plot and writes the summary with them even if the fields
  // change meanwhile.
  running_input_ = input;
  running_settings_ = settings;
  run_->setEnabled(false);
  setCursor(Qt::BusyCursor);
  show_progress({});
  progress_row_->show();
  run_thread_.start(set_, settings, to_path(input));
}

void MainWindow::show_progress(const RunProgress& progress) {
  const QString done =
      counted(static_cast<qint64>(progress.samples_done), QStringLiteral("sample"));
  // Counts tenths of a percent of the file's bytes. 3 MB read of 12 MB sets 250 of 1000, which the
  // %p format shows as 25%.
  if (progress.bytes_total > 0) {
    progress_->setRange(0, 1000);
    progress_->setValue(static_cast<int>(1000.0 * static_cast<double>(progress.bytes_read) /
                                         static_cast<double>(progress.bytes_total)));
    progress_->setFormat(QStringLiteral("%1, %p% of the file").arg(done));
  } else {
    progress_->setRange(0, 0);  // the size is unknown: a busy bar
  }
  progress_->setToolTip(QStringLiteral("%1 read").arg(done));
}

void MainWindow::run_ended(RunOutcome outcome) {
  // Restores the controls whatever the outcome. A report that cannot be loaded leaves the previous
  // report, plot and proposed save name in place.
  progress_row_->hide();
  unsetCursor();
  run_->setEnabled(true);
  if (outcome.summary && load_report(from_path(outcome.summary->written.front()))) {
    // Save As proposes the new report's own path until the user saves it elsewhere.
    proposed_save_ = from_path(outcome.summary->written.front());
    plot_->show_run(std::move(outcome.plot), QFileInfo(running_input_).fileName(),
                    QStringLiteral("%1 kbar, %2 degC")
                        .arg(running_settings_.pressure_kbar)
                        .arg(running_settings_.temperature_c));
  }
  if (outcome.summary && pt_ != nullptr)
    pt_->show_run(std::move(outcome.samples), outcome.summary->samples, running_input_);
  // The name of the report on show, or empty when none has been loaded yet.
  const QString shown = save_as_->isEnabled() ? QFileInfo(proposed_save_).fileName() : QString();
  QString summary = summary_text(outcome, running_input_, running_settings_, shown);
  // Set by load_report. After a failed run, it still describes the previous report, which stays on
  // show. A 10.3 MB report reads "the first 4 MB of the report's 10.3 MB".
  if (!cut_report_file_.isEmpty())  // first, where it is read before the report
    summary.prepend(QStringLiteral("The Report tab shows the first %1 MB of the report's %2 MB; "
                                   "Save As writes the whole report.\n")
                        .arg(kShownReportBytes >> 20)
                        .arg(static_cast<double>(cut_report_size_) / (1 << 20), 0, 'f', 1));
  summary_->setPlainText(summary);
  // Only the first show sets the split, and later runs keep the user's split. With 6 lines of 15
  // pixels and a 400-pixel splitter, the report gets 310 and the summary 90. The max keeps the
  // report at least as tall as the summary.
  if (summary_->isHidden()) {  // first shown: a few lines, the report keeps the rest
    summary_->show();
    auto* splitter = static_cast<QSplitter*>(summary_->parentWidget());
    const int lines = summary_->fontMetrics().lineSpacing() * kSummaryLines;
    splitter->setSizes({std::max(splitter->height() - lines, lines), lines});
  }
  // The error also appears in a dialog, after the summary has been filled.
  if (!outcome.error.empty()) dialogs_.show_error(QString::fromLocal8Bit(outcome.error.c_str()));
}

QWidget* MainWindow::make_progress_row() {
  progress_row_ = named(new QWidget(this), "progressRow");
  progress_ = named(new QProgressBar(progress_row_), "progress");
  progress_->setTextVisible(true);
  auto* cancel = new FocusButton(QStringLiteral("Cancel"), progress_row_);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  // The window carries a busy cursor during a run, and its children inherit it, so Cancel sets an
  // arrow of its own.
  cancel->setCursor(Qt::ArrowCursor);
  connect(cancel, &QPushButton::clicked, this, [this] { cancel_run(); });
  auto* layout = new QHBoxLayout(progress_row_);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(progress_, 1);
  layout->addWidget(cancel);
  progress_row_->hide();
  return progress_row_;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  cancel_run();  // the run's thread ends with the window
  QWidget::closeEvent(event);
}

bool MainWindow::load_report(const QString& path) {
  QFile file(path);
  // Reads at most kShownReportBytes. If the file goes on, the file, the bytes kept and the full
  // size are remembered for the summary and for Save As. With no newline in the bytes read,
  // lastIndexOf gives −1 and nothing is shown, so Save As appends the file from byte 0.
  if (!file.open(QIODevice::ReadOnly)) {
    dialogs_.show_error(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return false;
  }
  QByteArray bytes = file.read(kShownReportBytes);
  cut_report_file_.clear();
  if (!file.atEnd()) {
    bytes.truncate(bytes.lastIndexOf('\n') + 1);  // whole lines, and no character split
    cut_report_file_ = path;
    cut_report_shown_ = bytes.size();
    cut_report_size_ = file.size();
  }
  // If any invalid UTF-8 sequence appears, the whole text is decoded as Latin-1 instead, and
  // save_as encodes it back the same way, so unedited bytes round-trip.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  report_is_latin1_ = utf8.hasError();
  if (report_is_latin1_) text = QString::fromLatin1(bytes);
  report_->setPlainText(text);
  name_in_caption(path);
  save_as_->setEnabled(true);
  return true;
}

void MainWindow::save_as() {
  // Returns quietly when nothing is loaded, which also covers Ctrl+S, or when the dialog is
  // cancelled. QSaveFile replaces the target only on commit, so a failure at any step leaves the
  // old file untouched.
  if (!save_as_->isEnabled()) return;
  const QString path = dialogs_.save_report(proposed_save_);
  if (path.isEmpty()) return;
  QString text = report_->toPlainText();
  // A cut report's text already ends at a newline, so its appended tail starts on a fresh line.
  if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
  QSaveFile file(path);
  QString cause;
  const bool written =
      file.open(QIODevice::WriteOnly) &&
      file.write(report_is_latin1_ ? text.toLatin1() : text.toUtf8()) >= 0 &&
      (cut_report_file_.isEmpty() || append_rest_of_report(file, cause)) && file.commit();
  if (!written) {
    // cause is filled only when the source is unreadable. Any other failure takes QSaveFile's own
    // error string.
    if (cause.isEmpty()) cause = file.errorString();
    dialogs_.show_error(QStringLiteral("cannot write %1: %2").arg(path, cause));
    return;
  }
  // The saved file becomes the caption's name and the next proposal.
  name_in_caption(path);
  proposed_save_ = path;
}

// After the text of a report that the Report tab shows only the start of (as shown, with any
// edits), the rest of its file, byte for byte.
bool MainWindow::append_rest_of_report(QSaveFile& target, QString& cause) const {
  QFile source(cut_report_file_);
  // Copies from the offset where the shown text ended, in 1 MB chunks. An empty read before the
  // end counts as unreadable and fills cause, while a short write leaves cause empty for save_as
  // to fill.
  const auto unreadable = [&] {
    cause = QStringLiteral("cannot read %1: %2").arg(cut_report_file_, source.errorString());
    return false;
  };
  if (!source.open(QIODevice::ReadOnly) || !source.seek(cut_report_shown_)) return unreadable();
  while (!source.atEnd()) {
    const QByteArray chunk = source.read(qint64{1} << 20);
    if (chunk.isEmpty()) return unreadable();
    if (target.write(chunk) != chunk.size()) return false;
  }
  return true;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Only keys that no child consumed reach the window. The keypad modifier is masked out so the
  // keypad's Enter counts like Return, and in the find field Shift+Enter searches backwards.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (find_->hasFocus()) {
    if (enter) {
      find_in_report(modifiers == Qt::ShiftModifier);
      return;
    }
    if (event->key() == Qt::Key_Escape) {
      find_bar_->hide();
      report_->setFocus();
      return;
    }
  }
  // Enter that no control took (the text area takes it) presses the default button.
  if (look_.run_is_default && enter && modifiers == Qt::NoModifier) {
    run_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MainWindow::name_in_caption(const QString& path) {
  // Appends only the file name, without its directories, to the model set's caption.
  setWindowTitle(qstring(set_.caption) + QStringLiteral(" - ") + QFileInfo(path).fileName());
}

}  // namespace dovrel
