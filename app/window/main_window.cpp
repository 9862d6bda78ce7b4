#include "app/window/main_window.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStringDecoder>
#include <QVBoxLayout>

#include "app/run.hpp"

namespace dovrel {

namespace {

constexpr int kClientWidth = 609;
constexpr int kClientHeight = 407;
constexpr int kBevelHeight = 49;
constexpr int kMemoPixels = 13;
constexpr int kSubtitlePixels = 12;
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kTeal(0x00, 0x80, 0x80);
const QString kFilter = QStringLiteral("Text Files (*.txt);;All Files (*)");

QString qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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
QFont memo_font() {
  QFont font = QFontDatabase::families().contains(QStringLiteral("FreeMono"))
                   ? QFont(QStringLiteral("FreeMono"))
                   : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setFixedPitch(true);
  font.setPixelSize(kMemoPixels);
  return font;
}

template <class Widget>
Widget* place(Widget* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top,
              int width, int height) {
  return place(new QLabel(caption, parent), name, left, top, width, height);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left) {
  return place(new QPushButton(caption, parent), name, left, 13, 75, 20);
}

void set_colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

// P or T as typed, or nothing after telling the user which field holds what.
std::optional<double> number_in(const QLineEdit& edit, const char* field,
                                const std::function<void(const QString&)>& show_error) {
  const QString text = edit.text();
  if (const auto value = parse_number(text.trimmed().toStdString())) return value;
  show_error(QStringLiteral("The %1 must be a number, got \"%2\".")
                 .arg(QLatin1String(field), text));
  return std::nullopt;
}

class BusyCursor {
 public:
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

MainWindow::MainWindow(const ModelSet& set, const WindowLook& look, QWidget* parent)
    : QWidget(parent),
      set_(set),
      look_(look),
      program_directory_(QCoreApplication::applicationDirPath()) {
  setObjectName(QStringLiteral("TForm1"));
  setWindowTitle(qstring(set.caption));

  auto* bevel = place(new QFrame(this), "Bevel1", 0, 0, kClientWidth, kBevelHeight);
  bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bevel->setFixedHeight(kBevelHeight);

  QLabel* title = label(bevel, "Label1", qstring(set.caption), 232, 8, 72, 33);
  title->setFont(font_of(QStringLiteral("FreeSans"), look.title_pixels));
  set_colour(title, QPalette::WindowText, kMaroon);
  // 72 pixels hold neither name at these heights: widen rather than cut the program's name.
  title->resize(std::max(title->width(), title->sizeHint().width()), title->height());
  label(bevel, "Label2", QStringLiteral("Activity-composition program for minerals."), 128, 35,
        336, 14)
      ->setFont(font_of(QStringLiteral("Trebuchet MS"), kSubtitlePixels));
  label(bevel, "Label4", QStringLiteral("P kb"), 376, 13, 26, 16);
  edit_p_ = place(new QLineEdit(QStringLiteral("6"), bevel), "EditP", 408, 13, 24, 28);
  label(bevel, "Label3", QStringLiteral("T C"), 440, 13, 19, 16);
  edit_t_ = place(new QLineEdit(QStringLiteral("550"), bevel), "EditT", 472, 13, 32, 28);
  run_ = button(bevel, "Run", QStringLiteral("Run"), 8);
  QPushButton* exit = button(bevel, "Exit", QStringLiteral("Close"), 88);
  QPushButton* save = button(bevel, "SaveAs", QStringLiteral("Save As"), 512);
  if (look.run_is_default) {
    set_colour(run_, QPalette::Button, kTeal);
    run_->setDefault(true);
  }

  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("Memo1"));
  memo_->setFont(memo_font());
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The report is a table: wrapped lines would break its columns.
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setTabChangesFocus(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bevel);
  layout->addWidget(memo_, 1);

  setTabOrder(edit_p_, edit_t_);
  setTabOrder(edit_t_, run_);
  setTabOrder(run_, exit);
  setTabOrder(exit, memo_);
  setTabOrder(memo_, save);

  resize(kClientWidth, kClientHeight);
  move(look.left, look.top);

  connect(run_, &QPushButton::clicked, this, [this] { run(); });
  connect(exit, &QPushButton::clicked, this, [this] { close(); });
  connect(save, &QPushButton::clicked, this, [this] { save_as(); });

  dialogs_.open_analysis = [this](const QString& directory) {
    QFileDialog dialog(this, QStringLiteral("Open"), directory, kFilter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  dialogs_.save_report = [this](const QString& proposed) {
    QFileDialog dialog(this, QStringLiteral("Save As"), QString(), kFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setViewMode(QFileDialog::Detail);
    if (!proposed.isEmpty()) dialog.selectFile(proposed);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  dialogs_.show_error = [this](const QString& message) {
    QMessageBox::critical(this, windowTitle(), message);
  };
}

void MainWindow::run() {
  // Both numbers before any file is chosen or touched, so a typo costs nothing.
  const auto pressure = number_in(*edit_p_, "pressure (P, kbar)", dialogs_.show_error);
  if (!pressure) return;
  const auto temperature = number_in(*edit_t_, "temperature (T, degC)", dialogs_.show_error);
  if (!temperature) return;
  const QString input = dialogs_.open_analysis(program_directory_);
  if (input.isEmpty()) return;

  const std::string program(set_.program);
  RunHooks hooks;
  hooks.warning = [&program](const RunWarning& warning) {
    std::cerr << program << ": warning: " << warning.file.string() << ":" << warning.line
              << ": " << warning.text << '\n';
  };
  QString report;
  try {
    const BusyCursor busy;
    RunSettings settings;
    settings.pressure_kbar = *pressure;
    settings.temperature_c = *temperature;
    report = from_path(run_file(set_, settings, to_path(input), console_, hooks).written.front());
  } catch (const std::exception& error) {
    dialogs_.show_error(QString::fromLocal8Bit(error.what()));
    return;
  }

  QFile file(report);
  if (!file.open(QIODevice::ReadOnly)) {
    dialogs_.show_error(QStringLiteral("cannot read %1: %2").arg(report, file.errorString()));
    return;
  }
  const QByteArray bytes = file.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  report_is_latin1_ = utf8.hasError();
  if (report_is_latin1_) text = QString::fromLatin1(bytes);
  memo_->setPlainText(text);
  name_in_caption(report);
  proposed_save_ = report;
}

void MainWindow::save_as() {
  const QString path = dialogs_.save_report(proposed_save_);
  if (path.isEmpty()) return;
  QString text = memo_->toPlainText();
  if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(report_is_latin1_ ? text.toLatin1() : text.toUtf8()) < 0 || !file.commit()) {
    dialogs_.show_error(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return;
  }
  name_in_caption(path);
  proposed_save_ = path;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Enter that no control took (the text area takes it) presses the default button.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (look_.run_is_default && enter &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    run_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MainWindow::name_in_caption(const QString& path) {
  setWindowTitle(qstring(set_.caption) + QStringLiteral(" - ") + QFileInfo(path).fileName());
}

}  // namespace dovrel
