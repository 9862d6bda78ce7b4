// The window of both programs, driven through its controls; the file dialogs and the error
// box answer from the test.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

#include "app/window/main_window.hpp"
#include "app/window/plot_view.hpp"

#include <qcustomplot.h>

namespace dovrel {

namespace {

constexpr char kAnalysis[] =
    "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\n"
    "ol Fo90\n"
    "40.80 0.00 0.00 0.00 0.00 9.50 0.14 49.30 0.10 0.00 0.00\n"
    "*\n";
// The same with FeO typed as "9.5x" on line 3.
constexpr char kMalformed[] =
    "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\n"
    "ol Fo90\n"
    "40.80 0.00 0.00 0.00 0.00 9.5x 0.14 49.30 0.10 0.00 0.00\n"
    "*\n";

struct Program {
  const ModelSet& set;
  WindowLook look;
  QString executable;
};

Program program(int set) {
  if (set == 62) return {set62_models(), kLook62, QStringLiteral(DOVREL62_EXE)};
  return {set2_models(), kLook2, QStringLiteral(DOVREL2_EXE)};
}

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A number as the report prints it, and the values it stands for.
struct Printed {
  QString text;
  bool holds(double value) const {
    const qsizetype point = text.indexOf('.');
    const int decimals = point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
    return std::abs(value - text.toDouble()) <= 0.5 * std::pow(10.0, -decimals) + 1e-12;
  }
};

struct PrintedSeries {
  QList<Printed> value, sd;  // one per sample
};

// The numbers of each sample of a report, by end-member and by cation.
struct ReportNumbers {
  QStringList samples;
  QMap<QString, PrintedSeries> activity, cations;
};

ReportNumbers report_numbers(const QByteArray& report) {
  static const QStringList kOxides{"SiO2", "TiO2", "Al2O3", "Cr2O3", "Fe2O3", "FeO",
                                   "MnO",  "MgO",  "CaO",   "Na2O",  "K2O"};
  static const QStringList kCations{"Si", "Ti", "Al", "Cr", "Fe3", "Fe2",
                                    "Mn", "Mg", "Ca", "Na", "K"};
  ReportNumbers numbers;
  for (const QByteArray& line : report.split('\n')) {
    const QStringList fields = QString::fromLatin1(line).split(' ', Qt::SkipEmptyParts);
    const qsizetype oxide = fields.isEmpty() ? -1 : kOxides.indexOf(fields[0]);
    if (fields.size() == 2 && fields[0] == "g") {
      numbers.samples << fields[1];
    } else if (oxide >= 0 && fields.size() >= 4) {
      numbers.cations[kCations[oxide]].value << Printed{fields[2]};
      numbers.cations[kCations[oxide]].sd << Printed{fields[3]};
      if (fields.size() == 8 && fields[5] != "-") {
        PrintedSeries& series = numbers.activity[fields[4]];
        while (series.value.size() < numbers.samples.size() - 1) {  // dashes before
          series.value << Printed{"nan"};
          series.sd << Printed{"nan"};
        }
        series.value << Printed{fields[5]};
        series.sd << Printed{fields[6]};
      }
    }
  }
  return numbers;
}

// The chart shows one series per name, in this order, each point and its error bar as printed.
void check_series(QCustomPlot* chart, const QMap<QString, PrintedSeries>& printed,
                  const QStringList& names) {
  QCOMPARE(chart->graphCount(), names.size());
  QCOMPARE(chart->plottableCount(), 2 * names.size());  // a graph and its error bars each
  for (int g = 0; g < names.size(); ++g) {
    QCPGraph* graph = chart->graph(g);
    QCOMPARE(graph->name(), names[g]);
    QCPErrorBars* bars = nullptr;
    for (int p = 0; p < chart->plottableCount(); ++p)
      if (auto* candidate = qobject_cast<QCPErrorBars*>(chart->plottable(p)))
        if (candidate->dataPlottable() == graph) bars = candidate;
    QVERIFY(bars != nullptr);
    const PrintedSeries& expected = printed[names[g]];
    QCOMPARE(graph->data()->size(), expected.value.size());
    QCOMPARE(bars->data()->size(), expected.value.size());
    int i = 0;
    for (auto point = graph->data()->constBegin(); point != graph->data()->constEnd();
         ++point, ++i) {
      QCOMPARE(point->key, i + 1.0);
      QVERIFY2(expected.value[i].holds(point->value),
               qPrintable(names[g] + ": " + expected.value[i].text + " against " +
                          QString::number(point->value)));
      const QCPErrorBarsData& bar = bars->data()->at(i);
      QCOMPARE(bar.errorMinus, bar.errorPlus);
      QVERIFY2(expected.sd[i].holds(bar.errorPlus),
               qPrintable(names[g] + " sd: " + expected.sd[i].text + " against " +
                          QString::number(bar.errorPlus)));
    }
  }
}

// A window whose dialogs answer what the test set and remember what they were asked.
class Driven {
 public:
  explicit Driven(int set) : window_(program(set).set, program(set).look) {
    MainWindow::Dialogs& dialogs = window_.dialogs();
    dialogs.open_analysis = [this](const QString& directory) {
      open_directories << directory;
      return input;
    };
    dialogs.save_report = [this](const QString& proposed) {
      save_proposals << proposed;
      return save_path;
    };
    dialogs.show_error = [this](const QString& message) { errors << message; };
  }

  QString input;      // the open dialog's answer; empty: cancelled
  QString save_path;  // the save dialog's answer; empty: cancelled
  QStringList open_directories, save_proposals, errors;

  MainWindow& window() { return window_; }
  template <class Widget>
  Widget* control(const char* name) {
    auto* widget = window_.findChild<Widget*>(QLatin1String(name));
    if (widget == nullptr) qFatal("no control %s", name);
    return widget;
  }
  void type(const char* edit, const QString& text) {
    auto* line = control<QLineEdit>(edit);
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
  }
  void press(const char* button) { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }
  // Presses Run and waits for the run to end.
  void run() {
    press("runButton");
    QTRY_VERIFY_WITH_TIMEOUT(!window_.running(), 60000);
  }
  QString memo() { return control<QPlainTextEdit>("report")->toPlainText(); }
  bool show() {
    window_.show();
    window_.activateWindow();
    return QTest::qWaitForWindowActive(&window_);
  }

 private:
  MainWindow window_;
};

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(write(path("fo90.txt"), kAnalysis));
  }

  void run_shows_the_report_data() { add_programs(); }
  void run_shows_the_report() {
    QFETCH(int, set);
    Driven driven(set);
    driven.input = path("fo90.txt");
    driven.type("pressureEdit", "7,5");
    driven.type("temperatureEdit", "600");
    driven.run();

    QCOMPARE(driven.errors, QStringList());
    QCOMPARE(driven.open_directories, QStringList{QDir::currentPath()});
    QCOMPARE(files(), (QStringList{"fo90.txt", "fo90_eqd.txt", "fo90_o.txt", "fo90_tab.txt"}));
    const QByteArray report = contents(path("fo90_o.txt"));
    const QByteArray heading = "Calculations for P = 7.5 kbar and T =  600 degC\n";
    QVERIFY(report.startsWith(set == 62 ? "Output from program dovrel62.\n" + heading : heading));
    QVERIFY(report.contains("Fo90"));
    QCOMPARE(driven.memo(), QString::fromUtf8(report));
    QCOMPARE(driven.window().windowTitle(),
             QString(set == 62 ? "Dovrel 62" : "Dovrel 2") + " - fo90_o.txt");

    // The command line makes the same three files from the same analysis.
    QTemporaryDir other;
    const QString copy = other.filePath("fo90.txt");
    QVERIFY(write(copy, kAnalysis));
    QProcess cli;
    cli.start(program(set).executable, {"-P", "7.5", "-T", "600", copy});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    for (const char* output : {"fo90_o.txt", "fo90_tab.txt", "fo90_eqd.txt"})
      QCOMPARE(contents(other.filePath(output)), contents(path(output)));

    // Save As proposes the report.
    driven.press("saveAsButton");
    QCOMPARE(driven.save_proposals, QStringList{path("fo90_o.txt")});
  }

  void bad_number_changes_nothing_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("T 55o") << 62 << "temperatureEdit" << "55o" << "temperature (T, degC)";
    QTest::newRow("P empty") << 2 << "pressureEdit" << "" << "pressure (P, kbar)";
    QTest::newRow("P 6.0.1") << 62 << "pressureEdit" << "6.0.1" << "pressure (P, kbar)";
  }
  void bad_number_changes_nothing() {
    QFETCH(int, set);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, field);
    Driven driven(set);
    driven.input = path("fo90.txt");
    driven.run();
    const Snapshot before = snapshot(driven);

    driven.type(edit.toLatin1().constData(), text);
    driven.run();

    QCOMPARE(driven.errors.size(), 1);
    QVERIFY2(driven.errors[0].contains(field) && driven.errors[0].contains('"' + text + '"'),
             qPrintable(driven.errors[0]));
    QCOMPARE(driven.open_directories.size(), 1);  // no file was asked for
    QCOMPARE(snapshot(driven), before);
  }

  void malformed_number_keeps_earlier_outputs() {
    Driven driven(62);
    driven.input = path("fo90.txt");
    driven.run();
    const Snapshot before = snapshot(driven);

    QVERIFY(write(path("fo90.txt"), kMalformed));
    driven.run();

    QCOMPARE(driven.errors.size(), 1);
    const QString message = driven.errors[0];
    QVERIFY2(message.contains(path("fo90.txt") + ":3: "), qPrintable(message));
    Snapshot expected = before;
    expected.files["fo90.txt"] = kMalformed;
    QCOMPARE(snapshot(driven), expected);

    // The command line reports the same message.
    QProcess cli;
    cli.start(program(62).executable, {path("fo90.txt")});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(QString::fromLocal8Bit(cli.readAllStandardError()), "dovrel62: " + message + "\n");
  }

  void unreadable_file_shows_the_message() {
    Driven driven(2);
    driven.input = path("missing.txt");
    driven.run();
    QCOMPARE(driven.errors.size(), 1);
    QVERIFY2(driven.errors[0].startsWith("cannot open " + path("missing.txt")),
             qPrintable(driven.errors[0]));
    QCOMPARE(files(), QStringList{"fo90.txt"});
    QCOMPARE(driven.window().windowTitle(), QString("Dovrel 2"));
  }

  void save_as_writes_the_text_as_shown() {
    Driven driven(62);
    driven.input = path("fo90.txt");
    driven.run();
    const QByteArray report = contents(path("fo90_o.txt"));

    driven.save_path = path("copy.txt");
    driven.press("saveAsButton");
    QCOMPARE(contents(path("copy.txt")), report);
    QCOMPARE(driven.window().windowTitle(), QString("Dovrel 62 - copy.txt"));

    auto* memo = driven.control<QPlainTextEdit>("report");
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "checked by hand");
    memo->moveCursor(QTextCursor::Start);
    QTest::keyClicks(memo, "Fo90 ");
    driven.save_path = path("copy.txt");  // replaces the earlier copy
    driven.press("saveAsButton");

    QCOMPARE(driven.save_proposals, (QStringList{path("fo90_o.txt"), path("copy.txt")}));
    QCOMPARE(contents(path("copy.txt")), "Fo90 " + report + "checked by hand\n");
    QCOMPARE(contents(path("fo90_o.txt")), report);
  }

  // A report of 6,000 samples (about 5 MB) would hold the window for seconds while the text
  // view lays it out: the tab shows its first 4 MB in whole lines, the summary says so, and
  // Save As writes the text shown, edits included, and then the rest of the file.
  void a_long_report_is_shown_in_part_and_saved_whole() {
    QByteArray analyses = "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\n";
    for (int i = 0; i < 6000; ++i)
      analyses += "ol Fo90\n40.80 0.00 0.00 0.00 0.00 9.50 0.14 49.30 0.10 0.00 0.00\n";
    QVERIFY(write(path("long.txt"), analyses));
    Driven driven(62);
    driven.input = path("long.txt");
    driven.run();
    const QByteArray report = contents(path("long_o.txt"));
    QVERIFY(report.size() > 4 << 20);

    const QByteArray shown = driven.memo().toUtf8();
    QVERIFY(shown.size() <= 4 << 20 && shown.size() > (4 << 20) - 1000);
    QVERIFY(shown.endsWith('\n'));
    QVERIFY(report.startsWith(shown));
    const QString summary = driven.control<QPlainTextEdit>("summary")->toPlainText();
    QVERIFY2(summary.endsWith(QString("The Report tab shows the first 4 MB of the report's %1 MB; "
                                      "Save As writes the whole report.")
                                  .arg(report.size() / 1048576.0, 0, 'f', 1)),
             qPrintable(summary));

    auto* memo = driven.control<QPlainTextEdit>("report");
    memo->moveCursor(QTextCursor::Start);
    QTest::keyClicks(memo, "Checked. ");
    driven.save_path = path("copy.txt");
    driven.press("saveAsButton");
    QCOMPARE(driven.errors, QStringList());
    QCOMPARE(contents(path("copy.txt")), "Checked. " + report);
  }

  // A sample name typed in Latin-1 comes back byte for byte.
  void save_as_keeps_a_latin1_report() {
    QByteArray analysis(kAnalysis);
    analysis.replace("Fo90", "Fo90\xE9");
    QVERIFY(write(path("fo90.txt"), analysis));
    Driven driven(2);
    driven.input = path("fo90.txt");
    driven.run();
    const QByteArray report = contents(path("fo90_o.txt"));
    QVERIFY(report.contains("Fo90\xE9"));
    QVERIFY(driven.memo().contains(QString::fromLatin1("Fo90\xE9")));
    driven.save_path = path("copy.txt");
    driven.press("saveAsButton");
    QCOMPARE(contents(path("copy.txt")), report);
  }

  void cancel_does_nothing() {
    Driven driven(62);
    driven.run();
    driven.press("saveAsButton");
    QCOMPARE(files(), QStringList{"fo90.txt"});
    QCOMPARE(driven.memo(), QString());
    QCOMPARE(driven.window().windowTitle(), QString("Dovrel 62"));

    driven.input = path("fo90.txt");
    driven.run();
    const Snapshot before = snapshot(driven);
    driven.input.clear();
    driven.run();
    driven.press("saveAsButton");
    QCOMPARE(snapshot(driven), before);
    QCOMPARE(driven.errors, QStringList());
  }

  void look_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("title_pixels");
    QTest::addColumn<bool>("run_is_default");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("dovrel62") << 62 << "Dovrel 62" << 24 << true << QPoint(251, 242);
    QTest::newRow("dovrel2") << 2 << "Dovrel 2" << 21 << false << QPoint(283, 144);
  }
  void look() {
    QFETCH(int, set);
    QFETCH(QString, caption);
    QFETCH(int, title_pixels);
    QFETCH(bool, run_is_default);
    QFETCH(QPoint, position);
    Driven driven(set);
    MainWindow& window = driven.window();
    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(window.pos(), position);

    auto* title = driven.control<QLabel>("programName");
    QCOMPARE(title->text(), caption);
    QCOMPARE(title->font().family(), QString("FreeSans"));
    QCOMPARE(title->font().pixelSize(), title_pixels);
    QCOMPARE(title->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    QCOMPARE(title->pos(), QPoint(232, 8));
    QVERIFY(title->width() >= title->fontMetrics().horizontalAdvance(caption));  // not cut
    QCOMPARE(driven.control<QLabel>("subtitle")->text(),
             QString("Activity-composition program for minerals."));
    QCOMPARE(driven.control<QLabel>("pressureLabel")->text(), QString("P kb"));
    QCOMPARE(driven.control<QLabel>("temperatureLabel")->text(), QString("T C"));
    QCOMPARE(driven.control<QLineEdit>("pressureEdit")->text(), QString("6"));
    QCOMPARE(driven.control<QLineEdit>("temperatureEdit")->text(), QString("550"));
    QCOMPARE(driven.control<QPushButton>("closeButton")->text(), QString("Close"));
    QCOMPARE(driven.control<QPushButton>("saveAsButton")->text(), QString("Save As"));

    auto* run = driven.control<QPushButton>("runButton");
    QCOMPARE(run->text(), QString("Run"));
    QCOMPARE(run->isDefault(), run_is_default);
    QCOMPARE(run->palette().color(QPalette::Button) == QColor(0, 0x80, 0x80), run_is_default);

    auto* memo = driven.control<QPlainTextEdit>("report");
    QCOMPARE(memo->font().pixelSize(), 13);
    QVERIFY(QFontInfo(memo->font()).fixedPitch());
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!memo->isReadOnly());

    QVERIFY(driven.show());
    QCOMPARE(window.size(), QSize(609, 407));
    QCOMPARE(driven.control<QFrame>("header")->geometry(), QRect(0, 0, 609, 49));
    QCOMPARE(run->geometry(), QRect(8, 13, 75, 20));
    // The report fills the window below the header, above the tab bar of Report and Plot.
    const auto report_area = [&] { return QRect(memo->mapTo(&window, QPoint()), memo->size()); };
    auto* tabs = driven.control<QTabWidget>("tabs");
    QCOMPARE(report_area().topLeft(), QPoint(0, 49));
    QCOMPARE(report_area().width(), 609);
    QCOMPARE(report_area().bottom() + 1 + tabs->tabBar()->height(), 407);
    window.resize(800, 600);
    QTRY_COMPARE(report_area().size(), QSize(800, 551 - tabs->tabBar()->height()));
    QCOMPARE(driven.control<QFrame>("header")->width(), 800);
  }

  void enter_runs_in_dovrel62_only_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<bool>("runs");
    QTest::newRow("dovrel62") << 62 << true;
    QTest::newRow("dovrel2") << 2 << false;
  }
  void enter_runs_in_dovrel62_only() {
    QFETCH(int, set);
    QFETCH(bool, runs);
    Driven driven(set);
    driven.input = path("fo90.txt");
    QVERIFY(driven.show());

    // Enter in the text area is a line break, not a run.
    auto* memo = driven.control<QPlainTextEdit>("report");
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(driven.memo(), QString("\n"));
    QCOMPARE(driven.open_directories.size(), 0);

    auto* edit = driven.control<QLineEdit>("temperatureEdit");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!driven.window().running());
    QCOMPARE(driven.open_directories.size(), runs ? 1 : 0);
    QCOMPARE(QFile::exists(path("fo90_o.txt")), runs);
  }

  void tab_order() {
    Driven driven(62);
    QVERIFY(driven.show());
    driven.input = path("fo90.txt");
    driven.run();  // so that Save As takes the focus too
    driven.control<QLineEdit>("pressureEdit")->setFocus();
    QStringList order;
    for (int i = 0; i < 9; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"temperatureEdit", "runButton", "closeButton", "report",
                                 "summary", "saveAsButton", "csvTables", "tabBar",
                                 "pressureEdit"}));
  }

  void close_ends_the_window() {
    Driven driven(2);
    QVERIFY(driven.show());
    driven.press("closeButton");
    QVERIFY(!driven.window().isVisible());
  }

  void without_display_points_to_help_data() { add_programs(); }
  void without_display_points_to_help() {
    QFETCH(int, set);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      environment.remove(variable);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program(set).executable, QStringList());
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    const QByteArray message = process.readAllStandardError();
    QCOMPARE(message.count('\n'), 1);
    QVERIFY2(message.endsWith("\n") && message.contains(program(set).set.program.data()) &&
                 message.contains("--help"),
             message.constData());
  }

  void save_as_waits_for_a_report() {
    Driven driven(62);
    QVERIFY(driven.show());
    auto* save = driven.control<QPushButton>("saveAsButton");
    QVERIFY(!save->isEnabled());
    QTest::keyClick(&driven.window(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(driven.save_proposals, QStringList());

    driven.input = path("missing.txt");  // a failed run makes no report either
    driven.run();
    QVERIFY(!save->isEnabled());

    driven.input = path("fo90.txt");
    driven.run();
    QVERIFY(save->isEnabled());
    driven.save_path = path("copy.txt");
    QTest::keyClick(&driven.window(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(driven.save_proposals, QStringList{path("fo90_o.txt")});
    QCOMPARE(contents(path("copy.txt")), contents(path("fo90_o.txt")));
  }

  // Typed into the field, the value is shown whole: moving the cursor from its start to its
  // end scrolls nothing, so the cursor travels the whole width of the text.
  void fields_show_their_values_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::newRow("P 12.5") << 62 << "pressureEdit" << "12.5";
    QTest::newRow("P 12,25") << 2 << "pressureEdit" << "12,25";
    QTest::newRow("T 1050.5") << 62 << "temperatureEdit" << "1050.5";
    QTest::newRow("T 1050.5 dovrel2") << 2 << "temperatureEdit" << "1050.5";
  }
  void fields_show_their_values() {
    QFETCH(int, set);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    Driven driven(set);
    QVERIFY(driven.show());
    driven.type(edit.toLatin1().constData(), text);
    auto* field = driven.control<QLineEdit>(edit.toLatin1().constData());
    QCOMPARE(field->text(), text);
    const auto caret = [field] {
      return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    field->home(false);
    const int start = caret();
    field->end(false);
    QVERIFY2(caret() - start >= field->fontMetrics().horizontalAdvance(text) - 1,
             qPrintable(QString("%1 to %2").arg(start).arg(caret())));
    QVERIFY(caret() < field->width());

    // ... and no control of the header overlaps another or leaves the window.
    auto* header = driven.control<QFrame>("header");
    const QList<QWidget*> controls = header->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* a : controls) {
      QVERIFY2(QRect(QPoint(), driven.window().minimumSize()).contains(a->geometry()),
               qPrintable(a->objectName()));
      for (QWidget* b : controls)
        if (a != b && a->objectName() != "subtitle" && b->objectName() != "subtitle")
          QVERIFY2(!a->geometry().intersects(b->geometry()),
                   qPrintable(a->objectName() + " and " + b->objectName()));
    }
  }

  void shortcuts() {
    Driven driven(2);
    QVERIFY(driven.show());
    driven.input = path("fo90.txt");
    QTest::keyClick(&driven.window(), Qt::Key_R, Qt::ControlModifier);
    QTRY_VERIFY(QFile::exists(path("fo90_o.txt")));
    QTRY_VERIFY(!driven.window().running());
    QCOMPARE(driven.open_directories.size(), 1);

    // Ctrl+F finds in the report, Enter finds the next, and the search goes round.
    QTest::keyClick(&driven.window(), Qt::Key_F, Qt::ControlModifier);
    auto* find = driven.control<QLineEdit>("findEdit");
    QVERIFY(find->isVisible());
    QVERIFY(find->hasFocus());
    QTest::keyClicks(find, "Fo90");
    auto* report = driven.control<QPlainTextEdit>("report");
    QCOMPARE(report->textCursor().selectedText(), QString("Fo90"));
    const int first = report->textCursor().position();
    QTest::keyClick(find, Qt::Key_Return);
    QCOMPARE(report->textCursor().selectedText(), QString("Fo90"));
    QCOMPARE(report->textCursor().position(), first);  // only one Fo90: round to it again
    QTest::keyClick(find, Qt::Key_Escape);
    QVERIFY(!find->isVisible());

    for (const Qt::Key key : {Qt::Key_W, Qt::Key_Q}) {
      QVERIFY(driven.show());
      QTest::keyClick(&driven.window(), key, Qt::ControlModifier);
      QVERIFY(!driven.window().isVisible());
    }
  }

  void focus_is_visible() {
    Driven driven(62);  // the teal Run
    QVERIFY(driven.show());
    auto* run = driven.control<QPushButton>("runButton");
    driven.control<QLineEdit>("pressureEdit")->setFocus();
    const QImage without = run->grab().toImage();
    run->setFocus();
    QTRY_VERIFY(run->hasFocus());
    QVERIFY(run->grab().toImage() != without);
  }

  void open_dialog_starts_beside_the_last_analysis() {
    Driven driven(62);
    driven.input = path("fo90.txt");
    driven.run();
    QDir(dir_->path()).mkdir("other");
    driven.input = path("other/missing.txt");
    driven.run();
    driven.input.clear();
    driven.run();
    QCOMPARE(driven.open_directories,
             (QStringList{QDir::currentPath(), dir_->path(), path("other")}));
  }

  void fits_on_the_screen_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");
    // 1280 x 900 at scale 1 and 2 (640 x 450), the window 609 x 407 at 251, 242 with a frame of
    // 8 around and 32 on top: 625 x 447 at 243, 210.
    QTest::newRow("room") << QRect(243, 210, 625, 447) << QSize(600, 200)
                          << QRect(0, 0, 1280, 900) << QRect(243, 210, 625, 447);
    QTest::newRow("scale 2") << QRect(243, 210, 625, 447) << QSize(600, 200)
                             << QRect(0, 0, 640, 450) << QRect(640 - 625, 450 - 447, 625, 447);
    QTest::newRow("taller than the screen")
        << QRect(243, 210, 625, 447) << QSize(600, 200) << QRect(0, 30, 800, 400)
        << QRect(800 - 625, 30, 625, 400);
    QTest::newRow("minimum wider than the screen")
        << QRect(243, 210, 625, 447) << QSize(600, 200) << QRect(0, 0, 500, 900)
        << QRect(0, 210, 600, 447);
    QTest::newRow("left of a second screen")
        << QRect(100, 100, 625, 447) << QSize(600, 200) << QRect(1280, 0, 1280, 900)
        << QRect(1280, 100, 625, 447);
  }
  void fits_on_the_screen() {
    QFETCH(QRect, frame);
    QFETCH(QSize, minimum);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    QCOMPARE(fit_on_screen(frame, minimum, available), fitted);
  }

  // Run by ctest on a screen of 1280 x 900 at scale factors 1 and 2.
  void opens_on_the_screen_data() { add_programs(); }
  void opens_on_the_screen() {
    QFETCH(int, set);
    Driven driven(set);
    QVERIFY(driven.show());
    MainWindow& window = driven.window();
    QVERIFY2(window.screen()->availableGeometry().contains(window.frameGeometry()),
             qPrintable(QString("%1,%2 %3x%4")
                            .arg(window.frameGeometry().x())
                            .arg(window.frameGeometry().y())
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())));
    window.resize(1, 1);  // the smallest it goes keeps every control visible
    QTRY_COMPARE(window.size(), window.minimumSize());
    auto* header = driven.control<QFrame>("header");
    for (QWidget* control : header->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      QVERIFY2(header->rect().contains(control->geometry()), qPrintable(control->objectName()));
    QVERIFY(driven.control<QPlainTextEdit>("report")->height() > 50);
  }

  void csv_tables_when_checked() {
    Driven driven(62);
    driven.input = path("fo90.txt");
    driven.run();
    QCOMPARE(files(), (QStringList{"fo90.txt", "fo90_eqd.txt", "fo90_o.txt", "fo90_tab.txt"}));
    driven.control<QCheckBox>("csvTables")->setChecked(true);
    driven.run();
    QCOMPARE(driven.errors, QStringList());
    QCOMPARE(files(), (QStringList{"fo90.txt", "fo90_activities.csv", "fo90_eqd.txt",
                                   "fo90_formula.csv", "fo90_o.txt", "fo90_tab.txt"}));
    QVERIFY(contents(path("fo90_activities.csv")).contains("Fo90"));
    const QString text = driven.control<QPlainTextEdit>("summary")->toPlainText();
    QVERIFY2(text.contains(path("fo90_formula.csv")) && text.contains(path("fo90_activities.csv")),
             qPrintable(text));
  }

  void impossible_conditions_run_nothing_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("T -300") << "temperatureEdit" << "-300" << "-300";
    QTest::newRow("P -5") << "pressureEdit" << "-5" << "-5";
  }
  void impossible_conditions_run_nothing() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, named);
    Driven driven(62);
    driven.input = path("fo90.txt");
    driven.type(edit.toLatin1().constData(), text);
    driven.run();
    QCOMPARE(driven.errors.size(), 1);
    QVERIFY2(driven.errors[0].contains(named), qPrintable(driven.errors[0]));
    QCOMPARE(driven.open_directories, QStringList());
    QCOMPARE(files(), QStringList{"fo90.txt"});
  }

  // A sample with an unknown code on line 4, and an oxide line of 12 numbers (a warning).
  void summary_after_a_run() {
    QVERIFY(write(path("mixed.txt"),
                  "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\n"
                  "ol Fo90\n"
                  "40.80 0.00 0.00 0.00 0.00 9.50 0.14 49.30 0.10 0.00 0.00\n"
                  "xx Odd1\n"
                  "40.80 0.00 0.00 0.00 0.00 9.50 0.14 49.30 0.10 0.00 0.00\n"
                  "*\n"));
    Driven driven(2);
    driven.input = path("mixed.txt");
    driven.run();
    QCOMPARE(driven.errors, QStringList());
    auto* summary = driven.control<QPlainTextEdit>("summary");
    QVERIFY(summary->isVisible() || !driven.window().isVisible());
    const QString text = summary->toPlainText();
    QVERIFY2(text.contains("2 samples, 1 evaluated, 1 skipped (1 with an unknown mineral code)"),
             qPrintable(text));
    QVERIFY2(text.contains("line 4: xx Odd1: unknown mineral code"), qPrintable(text));
    QVERIFY2(text.contains("Written:\n  " + path("mixed_o.txt") + "\n  " + path("mixed_tab.txt") +
                           "\n  " + path("mixed_eqd.txt")),
             qPrintable(text));

    // A failed run says why and that the report shown is the one before.
    QVERIFY(write(path("mixed.txt"), kMalformed));
    driven.run();
    const QString failed = summary->toPlainText();
    QVERIFY2(failed.startsWith("The run of " + path("mixed.txt") + " failed: ") &&
                 failed.contains("mixed.txt:3: ") && failed.contains("No output file was changed.") &&
                 failed.contains("The report shown is the previous one, mixed_o.txt."),
             qPrintable(failed));
    QCOMPARE(driven.errors.size(), 1);
  }

  // At -100 degC the epidote's order equation has no root in its bracket: the solver's lines
  // go into the summary, and the run goes on without waiting.
  void solver_lines_go_into_the_summary() {
    QVERIFY(write(path("ep.txt"),
                  "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\n"
                  "ep EpExample1\n"
                  "38.20 0.10 25.80 0.02 10.50 0.00 0.12 0.05 23.40 0.01 0.00\n"));
    Driven driven(62);
    driven.input = path("ep.txt");
    driven.type("temperatureEdit", "-100");
    driven.run();
    QCOMPARE(driven.errors, QStringList());
    const QString text = driven.control<QPlainTextEdit>("summary")->toPlainText();
    QVERIFY2(text.contains("Order-equation solver:\n  pause in RTBIS"), qPrintable(text));
  }

  void progress_and_cancel() {
    // A million samples, seconds of work even on every core, so that Cancel comes well before
    // the end; earlier outputs that a cancelled run must leave alone.
    QByteArray big = "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\n";
    for (int i = 0; i < 1000000; ++i)
      big += "ol Fo90\n40.80 0.00 0.00 0.00 0.00 9.50 0.14 49.30 0.10 0.00 0.00\n";
    QVERIFY(write(path("big.txt"), big));
    for (const char* output : {"big_o.txt", "big_tab.txt", "big_eqd.txt"})
      QVERIFY(write(path(output), "earlier\n"));
    Driven driven(62);
    QVERIFY(driven.show());
    driven.input = path("big.txt");
    driven.press("runButton");

    QVERIFY(driven.window().running());
    auto* run = driven.control<QPushButton>("runButton");
    auto* progress = driven.control<QProgressBar>("progress");
    QVERIFY(!run->isEnabled());
    QVERIFY(progress->isVisible());
    QCOMPARE(driven.window().cursor().shape(), Qt::BusyCursor);
    QTRY_VERIFY(progress->value() > 0);
    const int first = progress->value();
    QTRY_VERIFY(progress->value() > first);  // it moves while the window answers
    QVERIFY(progress->value() < progress->maximum());
    QVERIFY2(progress->text().contains(" samples, "), qPrintable(progress->text()));

    driven.press("cancelButton");
    QTRY_VERIFY(!driven.window().running());
    QVERIFY(run->isEnabled());
    QVERIFY(!progress->isVisible());
    QCOMPARE(driven.window().cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(driven.errors, QStringList());
    const QString text = driven.control<QPlainTextEdit>("summary")->toPlainText();
    QVERIFY2(text.startsWith("The run of " + path("big.txt") + " was cancelled after ") &&
                 text.contains("No output file was changed.") &&
                 text.contains("No report is shown."),
             qPrintable(text));
    for (const char* output : {"big_o.txt", "big_tab.txt", "big_eqd.txt"})
      QCOMPARE(contents(path(output)), QByteArray("earlier\n"));
    QCOMPARE(files(), (QStringList{"big.txt", "big_eqd.txt", "big_o.txt", "big_tab.txt",
                                   "fo90.txt"}));
  }

  // The garnet traverse of the examples, plotted: every point and error bar is the number the
  // report prints, to the digits it prints.
  void plot_of_the_garnet_profile() {
    QFile::copy(QStringLiteral(DOVREL_EXAMPLES "/garnet_traverse.txt"), path("traverse.txt"));
    Driven driven(62);
    driven.input = path("traverse.txt");
    driven.run();
    QCOMPARE(driven.errors, QStringList());
    const ReportNumbers printed = report_numbers(contents(path("traverse_o.txt")));
    const QStringList names{"GrtT01-core", "GrtT02", "GrtT03", "GrtT04", "GrtT05",
                            "GrtT06",      "GrtT07", "GrtT08", "GrtT09", "GrtT10-rim"};
    QCOMPARE(printed.samples, names);

    auto* mineral = driven.control<QComboBox>("plotMineral");
    QCOMPARE(mineral->count(), 1);
    QCOMPARE(mineral->currentText(), QString("g (10 samples)"));
    auto* chart = driven.control<QCustomPlot>("plotChart");
    auto* ticker = dynamic_cast<QCPAxisTickerText*>(chart->xAxis->ticker().data());
    QVERIFY(ticker != nullptr);
    QCOMPARE(ticker->ticks().values(), names);
    QCOMPARE(ticker->ticks().keys(), (QList<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    QCOMPARE(chart->xAxis->range().lower, 0.5);
    QCOMPARE(chart->xAxis->range().upper, 10.5);
    QVERIFY(chart->legend->visible());

    // kho never has an activity the report prints, so it is no choice.
    check_series(chart, printed.activity, {"py", "gr", "alm", "spss"});
    QVERIFY(chart->yAxis->label().startsWith("Activity"));
    // Zoned as a prograde garnet: alm and py rise from core to rim, spss and gr fall.
    const auto values = [chart](int graph) {
      QList<double> v;
      for (auto point = chart->graph(graph)->data()->constBegin();
           point != chart->graph(graph)->data()->constEnd(); ++point)
        v << point->value;
      return v;
    };
    for (int graph : {0, 2}) QVERIFY(values(graph).first() < values(graph).last());
    for (int graph : {1, 3}) QVERIFY(values(graph).first() > values(graph).last());

    // Cations: the four that vary most along the traverse, Fe2 (1.78 to 2.20 on 12 O), Ca
    // (0.61 to 0.24), Mn (0.45 to 0.10) and Mg (0.15 to 0.45), not Si and Al (about 3 and 2
    // throughout).
    driven.control<QComboBox>("plotQuantity")->setCurrentIndex(1);
    check_series(chart, printed.cations, {"Fe2", "Mn", "Mg", "Ca"});
    QCOMPARE(chart->yAxis->label(), QString("Cations per formula unit (12 O)"));
    auto* choices = driven.control<QListWidget>("plotChoices");
    QList<QListWidgetItem*> si = choices->findItems("Si", Qt::MatchExactly);
    QCOMPARE(si.size(), 1);
    si[0]->setCheckState(Qt::Checked);
    check_series(chart, printed.cations, {"Si", "Fe2", "Mn", "Mg", "Ca"});

    // Exported as PNG (twice the pixels of 900 x 600) and as PDF.
    auto* plot = driven.control<PlotView>("plot");
    QVERIFY(plot->export_to(path("profile.png")));
    QCOMPARE(QImage(path("profile.png")).size(), QSize(1800, 1200));
    QVERIFY(plot->export_to(path("profile.pdf")));
    QVERIFY(contents(path("profile.pdf")).startsWith("%PDF"));
  }

  // A long file name and wide conditions in the smallest window: the title stays on the chart
  // and leaves the legend its width (a title of one long line pushed both out of their place).
  void plot_title_leaves_the_legend_its_width() {
    const char* name = "garnet traverse of sample XY-17, from the core to the rim.txt";
    QFile::copy(QStringLiteral(DOVREL_EXAMPLES "/garnet_traverse.txt"), path(name));
    Driven driven(2);
    QVERIFY(driven.show());
    driven.window().resize(driven.window().minimumSize());
    driven.input = path(name);
    driven.type("pressureEdit", "12.5");
    driven.type("temperatureEdit", "1050.5");
    driven.run();
    driven.control<QTabWidget>("tabs")->setCurrentIndex(1);
    auto* chart = driven.control<QCustomPlot>("plotChart");
    chart->replot();
    auto* title = static_cast<QCPTextElement*>(chart->plotLayout()->element(0, 0));
    QVERIFY(title->text().startsWith("g samples of garnet"));
    QVERIFY(title->text().endsWith("\nat 12.5 kbar, 1050.5 degC"));
    const QRect text = QFontMetrics(title->font()).boundingRect(0, 0, 0, 0, Qt::AlignCenter,
                                                                  title->text());
    QVERIFY(title->outerRect().width() >= text.width());
    QVERIFY(chart->rect().contains(title->outerRect()));
    QVERIFY(chart->legend->outerRect().width() >= chart->legend->minimumOuterSizeHint().width());
  }

 private:
  static void add_programs() {
    QTest::addColumn<int>("set");
    QTest::newRow("dovrel62") << 62;
    QTest::newRow("dovrel2") << 2;
  }

  struct Snapshot {
    QMap<QString, QByteArray> files;
    QString memo;
    QString caption;
    bool operator==(const Snapshot&) const = default;
  };

  QString path(const char* name) const { return dir_->filePath(QLatin1String(name)); }
  QStringList files() const { return QDir(dir_->path()).entryList(QDir::Files, QDir::Name); }
  Snapshot snapshot(Driven& driven) const {
    Snapshot s;
    for (const QString& name : files()) s.files[name] = contents(dir_->filePath(name));
    s.memo = driven.memo();
    s.caption = driven.window().windowTitle();
    return s;
  }

  std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace dovrel

QTEST_MAIN(dovrel::MainWindowTest)
#include "main_window_test.moc"
