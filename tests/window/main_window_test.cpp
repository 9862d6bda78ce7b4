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
#include <QTableWidget>
#include <QTreeWidget>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>
#include <QToolTip>

#include "app/window/file_names.hpp"
#include "app/window/main_window.hpp"
#include "run/plot_data.hpp"
#include "app/window/plot_view.hpp"
#include "app/window/pt_view.hpp"
#include "app/window/words.hpp"
#include "pt/fit.hpp"
#include "thermo/dataset.hpp"

#include <qcustomplot.h>

namespace dovrel {

namespace {

// The analysis every test starts from: a header naming the eleven oxides in the order the number
// line uses them, then a line with the mineral code ol and the sample name Fo90, that sample's
// eleven values, and a closing line holding a single asterisk.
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

// Everything that differs between the two programs under test: the model set the window is built
// on, its look, and the command-line executable run beside it for comparison.
struct Program {
  // Held by reference, so the model set returned by set62_models() or set2_models() must outlive
  // the Program; the window receives the same reference.
  const ModelSet& set;
  WindowLook look;
  QString executable;
};

// Only 62 selects the first program; every other number, 2 in all the data rows, selects the
// second, so a mistyped set still builds a window rather than failing.
Program program(int set) {
  if (set == 62) return {set62_models(), kLook62, QStringLiteral(DOVREL62_EXE)};
  return {set2_models(), kLook2, QStringLiteral(DOVREL2_EXE)};
}

// An unreadable or absent file yields the marker "<missing>" rather than an empty array, so
// comparing a missing output with an empty one fails instead of passing.
QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Truncates any earlier content and reports success only when every byte was written, so a short
// write fails the QVERIFY that wraps it.
bool write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A number as the report prints it, and the values it stands for.
struct Printed {
  QString text;
  // Checks that a value rounds to the printed text. The number of digits after the point sets the
  // tolerance, so "0.123" accepts 0.12349 and rejects 0.1236.
  bool holds(double value) const {
    const qsizetype point = text.indexOf('.');
    // Text without a point, such as "12", counts as zero decimals, which gives a tolerance of 0.5.
    const int decimals = point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
    // Half a unit in the last printed place, plus 1e-12 so that a value lying exactly on the
    // rounding boundary still passes after floating-point error.
    return std::abs(value - text.toDouble()) <= 0.5 * std::pow(10.0, -decimals) + 1e-12;
  }
};

// Parallel lists: value[i] and sd[i] belong to the i-th sample, counted from the first sample line
// of the report.
struct PrintedSeries {
  QList<Printed> value, sd;  // one per sample
};

// The numbers of each sample of a report, by end-member and by cation.
struct ReportNumbers {
  // Sample names in report order, taken from the two-field lines whose first field is "g".
  QStringList samples;
  // activity is keyed by the end-member name in the fifth field of an oxide row; cations is keyed
  // by the cation name that matches the row's oxide.
  QMap<QString, PrintedSeries> activity, cations;
};

// Walks the report line by line and splits each line on runs of spaces. Two kinds of line matter.
// A sample heading starts a sample. An oxide row gives that sample's cation value and sd, and
// sometimes an end-member activity and its sd.
ReportNumbers report_numbers(const QByteArray& report) {
  // kOxides and kCations line up index by index. The oxide found in the first field picks the
  // cation name, so the sixth oxide, FeO, maps to Fe2.
  static const QStringList kOxides{"SiO2", "TiO2", "Al2O3", "Cr2O3", "Fe2O3", "FeO",
                                   "MnO",  "MgO",  "CaO",   "Na2O",  "K2O"};
  static const QStringList kCations{"Si", "Ti", "Al", "Cr", "Fe3", "Fe2",
                                    "Mn", "Mg", "Ca", "Na", "K"};
  ReportNumbers numbers;
  for (const QByteArray& line : report.split('\n')) {
    const QStringList fields = QString::fromLatin1(line).split(' ', Qt::SkipEmptyParts);
    // Set to -1 when the line is blank or its first word is not one of the eleven oxides, so such
    // lines add nothing.
    const qsizetype oxide = fields.isEmpty() ? -1 : kOxides.indexOf(fields[0]);
    // Only a two-field line whose first field is exactly "g" counts as a sample heading, so only
    // reports of samples with that code give sample names.
    if (fields.size() == 2 && fields[0] == "g") {
      numbers.samples << fields[1];
    } else if (oxide >= 0 && fields.size() >= 4) {
      // The third and fourth fields of an oxide row are taken as the cation value and its sd; the
      // second field is skipped.
      numbers.cations[kCations[oxide]].value << Printed{fields[2]};
      numbers.cations[kCations[oxide]].sd << Printed{fields[3]};
      // Only eight-field rows carry an activity; a dash in the value column means nothing is
      // printed for that end-member in this sample, and the row is skipped.
      if (fields.size() == 8 && fields[5] != "-") {
        PrintedSeries& series = numbers.activity[fields[4]];
        // An end-member first printed in a later sample is padded with "nan" entries for the
        // earlier ones. Example: first seen in the third sample, samples.size() is 3, so two
        // entries are padded and its value lands at index 2.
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
  // One graph per expected name. Every graph must also have its own error-bar plottable, so the
  // plottable count is exactly twice the name count.
  QCOMPARE(chart->graphCount(), names.size());
  QCOMPARE(chart->plottableCount(), 2 * names.size());  // a graph and its error bars each
  for (int g = 0; g < names.size(); ++g) {
    QCPGraph* graph = chart->graph(g);
    QCOMPARE(graph->name(), names[g]);
    QCPErrorBars* bars = nullptr;
    // Scans all plottables for the QCPErrorBars attached to this graph. If several are attached,
    // the last one found is the one checked.
    for (int p = 0; p < chart->plottableCount(); ++p)
      if (auto* candidate = qobject_cast<QCPErrorBars*>(chart->plottable(p)))
        if (candidate->dataPlottable() == graph) bars = candidate;
    QVERIFY(bars != nullptr);
    const PrintedSeries& expected = printed[names[g]];
    // The graph and its bars must hold exactly as many points as the report printed for that name,
    // so a missing or extra sample fails here before the values are read.
    QCOMPARE(graph->data()->size(), expected.value.size());
    QCOMPARE(bars->data()->size(), expected.value.size());
    int i = 0;
    for (auto point = graph->data()->constBegin(); point != graph->data()->constEnd();
         ++point, ++i) {
      // The x key of each point is its sample's position counted from 1, the same keys the text
      // ticker labels with sample names.
      QCOMPARE(point->key, i + 1.0);
      QVERIFY2(expected.value[i].holds(point->value),
               qPrintable(names[g] + ": " + expected.value[i].text + " against " +
                          QString::number(point->value)));
      const QCPErrorBarsData& bar = bars->data()->at(i);
      // The bars are symmetric: the same sd below and above the point, checked against the printed
      // sd.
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
  // Builds the window and then replaces its three dialogs with closures over this object, so no
  // real dialog ever opens. The closures capture this, so the Driven must not be copied or moved
  // while the window lives.
  explicit Driven(int set) : window_(program(set).set, program(set).look) {
    MainWindow::Dialogs& dialogs = window_.dialogs();
    // Records each directory the window offers to open from, then answers with input; tests count
    // these records to tell whether a run asked for a file.
    dialogs.open_analysis = [this](const QString& directory) {
      open_directories << directory;
      return input;
    };
    // Records the path Save As proposes and answers with save_path, which may be empty.
    dialogs.save_report = [this](const QString& proposed) {
      save_proposals << proposed;
      return save_path;
    };
    // Error messages are collected instead of shown, so tests can assert that there are none, or
    // exactly one with given words.
    dialogs.show_error = [this](const QString& message) { errors << message; };
  }

  // Public so each test sets it before a run. It is read at the moment the dialog is called, not
  // when it is assigned.
  QString input;      // the open dialog's answer; empty: cancelled
  QString save_path;  // the save dialog's answer; empty: cancelled
  QStringList open_directories, save_proposals, errors;

  MainWindow& window() { return window_; }
  template <class Widget>
  Widget* control(const char* name) {
    // findChild searches all descendants by object name. A missing control aborts the whole test
    // program with qFatal, not just the current test.
    auto* widget = window_.findChild<Widget*>(QLatin1String(name));
    if (widget == nullptr) qFatal("no control %s", name);
    return widget;
  }
  void type(const char* edit, const QString& text) {
    auto* line = control<QLineEdit>(edit);
    // Clearing the field by select-all and Backspace, then typing key by key, sends the same key
    // events a user would, so any validator or edit handler on the field runs.
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
  }
  void press(const char* button) { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }
  // Presses Run and waits for the run to end.
  void run() {
    press("runButton");
    // Polls the event loop for up to 60 seconds until the window reports it is no longer running,
    // so a run done in the background has finished, or has failed, before the checks that follow.
    QTRY_VERIFY_WITH_TIMEOUT(!window_.running(), 60000);
  }
  QString memo() { return control<QPlainTextEdit>("report")->toPlainText(); }
  // Returns whether the window became active. Tests that depend on focus, keys or layout check
  // this first.
  bool show() {
    window_.show();
    window_.activateWindow();
    return QTest::qWaitForWindowActive(&window_);
  }

 private:
  // The window is owned by value, so it is destroyed with the Driven at the end of each test
  // function.
  MainWindow window_;
};

// The cells of a row of a table the command line wrote, by column; the notes (last, the one
// cell that may hold commas) are left out.
QMap<QString, QString> table_row(const QByteArray& csv, int row) {
  // Row 0 is the first line after the header. QList::value gives an empty line when the row is
  // past the end, which leaves the map empty.
  const QList<QByteArray> lines = csv.split('\n');
  const QStringList header = QString::fromUtf8(lines.value(0)).split(',');
  const QStringList cells = QString::fromUtf8(lines.value(row + 1)).split(',');
  QMap<QString, QString> values;
  // Stops one short of the header's last column, which leaves out the notes, and also stops at the
  // row's last cell when the row is shorter.
  for (int i = 0; i + 1 < header.size() && i < cells.size(); ++i) values[header[i]] = cells[i];
  return values;
}

// Returns the first plottable with this object name if it is a QCPCurve; it returns null when no
// plottable has the name or when the match is not a curve.
QCPCurve* named_curve(QCustomPlot* chart, const char* name) {
  for (int i = 0; i < chart->plottableCount(); ++i)
    if (chart->plottable(i)->objectName() == QLatin1String(name))
      return qobject_cast<QCPCurve*>(chart->plottable(i));
  return nullptr;
}

// Each reaction's line is where its residual vanishes: at its first, middle and last point the
// residual is a millionth of its sd or less.
void check_lines_hold(QCustomPlot* chart, const pt::PtResult& result) {
  // Counts the reaction curves checked, so a chart that draws too few fails the final check even
  // when every drawn line holds.
  int lines = 0;
  for (int i = 0; i < chart->plottableCount(); ++i) {
    auto* line = qobject_cast<QCPCurve*>(chart->plottable(i));
    // Reaction lines are the curves with a "reaction" property. Other curves, such as the
    // ellipses, have no such property and are skipped.
    if (line == nullptr || !line->property("reaction").isValid()) continue;
    ++lines;
    const int j = line->property("reaction").toInt();
    const auto data = line->data();
    QVERIFY(data->size() > 1);
    // Three samples per line: the first point, the middle one by integer division (5 for 11
    // points), and the last.
    for (const int k : {0, data->size() / 2, data->size() - 1}) {
      const double p = data->at(k)->value;
      // Chart keys are in degrees Celsius; adding 273.15 gives kelvin for the residual. Chart
      // values are pressures in kbar, passed as they stand.
      const double t_k = data->at(k)->key + 273.15;
      // Element j of the residual vector is this line's own reaction, evaluated for the result's
      // assemblage and system with the dataset used for the 62 program.
      const double r =
          pt::reaction_residuals(result.assemblage, result.system, thermo::dataset62(), p, t_k)(j);
      // The tolerance scales with each reaction's sd. A reaction whose sd is 2 kJ must have a
      // residual of 2e-6 kJ or less at each sampled point.
      QVERIFY2(std::abs(r) <= 1e-6 * result.reactions[static_cast<std::size_t>(j)].sd,
               qPrintable(QString("reaction %1 at %2 kbar, %3 degC: %4 kJ")
                              .arg(j + 1)
                              .arg(p)
                              .arg(data->at(k)->key)
                              .arg(r)));
    }
  }
  // At least four reaction lines must be drawn; the failure message gives the count found.
  QVERIFY2(lines >= 4, qPrintable(QString::number(lines)));
}

// The x axis's tick labels as drawn, each its text's box turned by the labels' rotation about
// its tick: how many, and the first two neighbours that overlap.
struct TickLabels {
  int shown = 0;
  QString overlap;  // the first two that overlap, if any
};

// Only labels that are shown count, and each is compared only with the label shown just before it,
// so the report names the first overlapping pair in axis order.
TickLabels tick_labels(QCPAxis* axis) {
  // The metrics of the axis's own tick-label font, so the label boxes match what QCustomPlot draws
  // with.
  const QFontMetrics metrics(axis->tickLabelFont());
  TickLabels labels;
  QPolygonF previous;
  QString previous_text;
  for (int i = 0; i < axis->tickVector().size(); ++i) {
    const QString text = axis->tickVectorLabels().value(i);
    // A tick with an empty label is skipped; it neither counts as shown nor becomes the neighbour
    // of the next label.
    if (text.isEmpty()) continue;
    ++labels.shown;
    const QRectF box = metrics.boundingRect(text);
    // The text box is centred on its tick's pixel position and hangs down from y = 0, then is
    // turned about that point by the axis's label rotation. All boxes share y = 0, so only the x
    // positions and the rotation decide overlaps.
    const QPolygonF drawn = QTransform()
                                .translate(axis->coordToPixel(axis->tickVector()[i]), 0)
                                .rotate(axis->tickLabelRotation())
                                .map(QPolygonF(QRectF(-box.width() / 2, 0, box.width(),
                                                      box.height())));
    // Only the first overlap is kept; later pairs still advance previous, so the shown count
    // covers every label.
    if (labels.overlap.isEmpty() && !previous.isEmpty() && previous.intersects(drawn))
      labels.overlap = previous_text + " and " + text;
    previous = drawn;
    previous_text = text;
  }
  return labels;
}

}  // namespace

// Each private slot is a test that Qt Test runs in declaration order. A slot whose name ends in
// _data supplies the rows for the slot of the same name without the suffix, and init runs before
// every test.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test gets a fresh temporary directory holding only fo90.txt. The directory before it is
  // deleted when the pointer is replaced, so outputs never carry over between tests.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(write(path("fo90.txt"), kAnalysis));
  }

  // Runs the report test once for each program.
  void run_shows_the_report_data() { add_programs(); }
  // The comma in "7,5" is accepted as a decimal separator: the report heading prints 7.5 kbar. The
  // run writes three outputs beside the analysis, and files() lists all four names in name order.
  void run_shows_the_report() {
    QFETCH(int, set);
    Driven driven(set);
    driven.input = path("fo90.txt");
    driven.type("pressureEdit", "7,5");
    driven.type("temperatureEdit", "600");
    driven.run();

    QCOMPARE(driven.errors, QStringList());
    // The first open dialog starts in the working directory, because no analysis has been opened
    // yet.
    QCOMPARE(driven.open_directories, QStringList{QDir::currentPath()});
    QCOMPARE(files(), (QStringList{"fo90.txt", "fo90_eqd.txt", "fo90_o.txt", "fo90_tab.txt"}));
    const QByteArray report = contents(path("fo90_o.txt"));
    const QByteArray heading = "Calculations for P = 7.5 kbar and T =  600 degC\n";
    // The heading is the first line for the 2 program. The 62 program puts one line naming itself
    // before it.
    QVERIFY(report.startsWith(set == 62 ? "Output from program dovrel62.\n" + heading : heading));
    QVERIFY(report.contains("Fo90"));
    // The Report tab shows the report file's text whole, decoded as UTF-8; the window caption adds
    // the report's file name.
    QCOMPARE(driven.memo(), QString::fromUtf8(report));
    QCOMPARE(driven.window().windowTitle(),
             QString(set == 62 ? "Dovrel 62" : "Dovrel 2") + " - fo90_o.txt");

    // The command line makes the same three files from the same analysis.
    QTemporaryDir other;
    const QString copy = other.filePath("fo90.txt");
    QVERIFY(write(copy, kAnalysis));
    QProcess cli;
    // The command line gets the same conditions as the window but writes into a different
    // directory. The byte comparison that follows shows that both paths produce identical outputs.
    cli.start(program(set).executable, {"-P", "7.5", "-T", "600", copy});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    for (const char* output : {"fo90_o.txt", "fo90_tab.txt", "fo90_eqd.txt"})
      QCOMPARE(contents(other.filePath(output)), contents(path(output)));

    // Save As proposes the report.
    driven.press("saveAsButton");
    // With no earlier save, the proposal is the report file itself; save_path is empty, so the
    // dialog counts as cancelled and nothing is written.
    QCOMPARE(driven.save_proposals, QStringList{path("fo90_o.txt")});
  }

  // Each row is one invalid entry. text is what gets typed, and field is the part of the error
  // message that must name the field.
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
    // The snapshot holds every file in the directory, the Report text and the caption; after the
    // bad entry all three must be unchanged.
    const Snapshot before = snapshot(driven);

    driven.type(edit.toLatin1().constData(), text);
    driven.run();

    QCOMPARE(driven.errors.size(), 1);
    // The message must name the field and quote the rejected text. For the empty row the quoted
    // text is just two quotation marks.
    QVERIFY2(driven.errors[0].contains(field) && driven.errors[0].contains('"' + text + '"'),
             qPrintable(driven.errors[0]));
    // Still the single directory recorded by the first run: the bad number is rejected before the
    // open dialog is asked for.
    QCOMPARE(driven.open_directories.size(), 1);  // no file was asked for
    QCOMPARE(snapshot(driven), before);
  }

  void malformed_number_keeps_earlier_outputs() {
    Driven driven(62);
    driven.input = path("fo90.txt");
    driven.run();
    const Snapshot before = snapshot(driven);

    // Rewriting the input after a successful run lets the check below see that the failed run left
    // the earlier outputs, Report text and caption untouched.
    QVERIFY(write(path("fo90.txt"), kMalformed));
    driven.run();

    QCOMPARE(driven.errors.size(), 1);
    const QString message = driven.errors[0];
    // The message names the input path and the line number, here 3, the oxide line holding "9.5x".
    QVERIFY2(message.contains(path("fo90.txt") + ":3: "), qPrintable(message));
    Snapshot expected = before;
    // The only expected difference is the input itself, which the test rewrote.
    expected.files["fo90.txt"] = kMalformed;
    QCOMPARE(snapshot(driven), expected);

    // The command line reports the same message.
    QProcess cli;
    cli.start(program(62).executable, {path("fo90.txt")});
    QVERIFY(cli.waitForFinished(60000));
    // The command-line program prints the same message on stderr, prefixed with its name and a
    // colon and ending in one newline.
    QCOMPARE(QString::fromLocal8Bit(cli.readAllStandardError()), "dovrel62: " + message + "\n");
  }

  void unreadable_file_shows_the_message() {
    Driven driven(2);
    driven.input = path("missing.txt");
    driven.run();
    QCOMPARE(driven.errors.size(), 1);
    // Opening a file that does not exist stops the run with one error and writes nothing: the
    // directory still holds only fo90.txt, and the caption has no file name.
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

    // Answering the save dialog writes the text shown, which is still the report as run, and the
    // caption switches to the saved copy's name.
    driven.save_path = path("copy.txt");
    driven.press("saveAsButton");
    QCOMPARE(contents(path("copy.txt")), report);
    QCOMPARE(driven.window().windowTitle(), QString("Dovrel 62 - copy.txt"));

    // Edits in the Report tab are what Save As writes: text typed at both ends appears in the
    // copy, and the report file itself is left as the run wrote it.
    auto* memo = driven.control<QPlainTextEdit>("report");
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "checked by hand");
    memo->moveCursor(QTextCursor::Start);
    QTest::keyClicks(memo, "Fo90 ");
    // The second proposal is copy.txt: after a save, Save As proposes the last path saved to
    // rather than the report.
    driven.save_path = path("copy.txt");  // replaces the earlier copy
    driven.press("saveAsButton");

    QCOMPARE(driven.save_proposals, (QStringList{path("fo90_o.txt"), path("copy.txt")}));
    // The report ends in a newline, so the text typed at the end follows it directly, and the
    // saved text ends with a newline added after it.
    QCOMPARE(contents(path("copy.txt")), "Fo90 " + report + "checked by hand\n");
    QCOMPARE(contents(path("fo90_o.txt")), report);
  }

  // A report of 6,000 samples (about 5 MB) would hold the window for seconds while the text
  // view lays it out: the tab shows its first 4 MB in whole lines, the summary says so, and
  // Save As writes the text shown, edits included, and then the rest of the file.
  void a_long_report_is_shown_in_part_and_saved_whole() {
    // 6000 samples of the same analysis, each a sample line and an oxide line, with no closing
    // asterisk line.
    QByteArray analyses = "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\n";
    for (int i = 0; i < 6000; ++i)
      analyses += "ol Fo90\n40.80 0.00 0.00 0.00 0.00 9.50 0.14 49.30 0.10 0.00 0.00\n";
    QVERIFY(write(path("long.txt"), analyses));
    Driven driven(62);
    driven.input = path("long.txt");
    driven.run();
    const QByteArray report = contents(path("long_o.txt"));
    // 4 << 20 is 4,194,304 bytes; the report must be larger than this for the partial display to
    // apply.
    QVERIFY(report.size() > 4 << 20);

    const QByteArray shown = driven.memo().toUtf8();
    // The shown part is at most 4 MiB and within 1000 bytes of it, ends on a line break, and is
    // the start of the report, so it is cut only at a whole line.
    QVERIFY(shown.size() <= 4 << 20 && shown.size() > (4 << 20) - 1000);
    QVERIFY(shown.endsWith('\n'));
    QVERIFY(report.startsWith(shown));
    const QString summary = driven.control<QPlainTextEdit>("summary")->toPlainText();
    // The report's size is printed in MiB, with one decimal, as its byte count divided by
    // 1,048,576.
    QVERIFY2(summary.startsWith(
                 QString("The Report tab shows the first 4 MB of the report's %1 MB; "
                         "Save As writes the whole report.\nRun of ")
                     .arg(report.size() / 1048576.0, 0, 'f', 1)),
             qPrintable(summary));

    auto* memo = driven.control<QPlainTextEdit>("report");
    memo->moveCursor(QTextCursor::Start);
    QTest::keyClicks(memo, "Checked. ");
    driven.save_path = path("copy.txt");
    driven.press("saveAsButton");
    QCOMPARE(driven.errors, QStringList());
    // The copy is the edited shown text followed by the rest of the report that was not shown, so
    // the prefix typed is the only difference from the file.
    QCOMPARE(contents(path("copy.txt")), "Checked. " + report);
  }

  // A sample name typed in Latin-1 comes back byte for byte.
  void save_as_keeps_a_latin1_report() {
    // The sample name gets one extra byte, written as a raw byte into the analysis file.
    QByteArray analysis(kAnalysis);
    analysis.replace("Fo90", "Fo90\xE9");
    QVERIFY(write(path("fo90.txt"), analysis));
    Driven driven(2);
    driven.input = path("fo90.txt");
    driven.run();
    const QByteArray report = contents(path("fo90_o.txt"));
    QVERIFY(report.contains("Fo90\xE9"));
    // The Report tab decodes that byte as Latin-1, and Save As writes it back as the same single
    // byte, so the copy equals the report byte for byte.
    QVERIFY(driven.memo().contains(QString::fromLatin1("Fo90\xE9")));
    driven.save_path = path("copy.txt");
    driven.press("saveAsButton");
    QCOMPARE(contents(path("copy.txt")), report);
  }

  void cancel_does_nothing() {
    Driven driven(62);
    // input is still empty here, so the open dialog counts as cancelled. No report exists, so Save
    // As is pressed with nothing to save.
    driven.run();
    driven.press("saveAsButton");
    QCOMPARE(files(), QStringList{"fo90.txt"});
    QCOMPARE(driven.memo(), QString());
    QCOMPARE(driven.window().windowTitle(), QString("Dovrel 62"));

    driven.input = path("fo90.txt");
    driven.run();
    const Snapshot before = snapshot(driven);
    // After a real run, a cancelled open and a cancelled save must leave the files, the Report
    // text and the caption as they were, and must raise no error.
    driven.input.clear();
    driven.run();
    driven.press("saveAsButton");
    QCOMPARE(snapshot(driven), before);
    QCOMPARE(driven.errors, QStringList());
  }

  // title_pixels is the pixel size of the program-name font; position is where the window sits
  // before it is shown.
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
    // Checked before show(), so this is the position the window sets for itself.
    QCOMPARE(window.pos(), position);

    auto* title = driven.control<QLabel>("programName");
    QCOMPARE(title->text(), caption);
    QCOMPARE(title->font().family(), QString("FreeSans"));
    QCOMPARE(title->font().pixelSize(), title_pixels);
    // Both programs share the dark red title, placed at the same spot; only its size and text
    // differ.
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
    // Only the 62 program's Run is the default button and coloured teal; the 2 program's is
    // neither.
    QCOMPARE(run->palette().color(QPalette::Button) == QColor(0, 0x80, 0x80), run_is_default);

    auto* memo = driven.control<QPlainTextEdit>("report");
    QCOMPARE(memo->font().pixelSize(), 13);
    QVERIFY(QFontInfo(memo->font()).fixedPitch());
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!memo->isReadOnly());

    QVERIFY(driven.show());
    // Two thirds of the 1280 x 900 screen the test runs on: 1280·2/3 = 853 and 900·2/3 = 600,
    // truncated by integer division.
    QCOMPARE(window.size(), QSize(1280 * 2 / 3, 900 * 2 / 3));
    window.resize(609, 407);
    QTRY_COMPARE(window.size(), QSize(609, 407));
    // The header spans the full window width at a fixed height of 49 pixels, and Run keeps a fixed
    // place and size inside it.
    QCOMPARE(driven.control<QFrame>("header")->geometry(), QRect(0, 0, 609, 49));
    QCOMPARE(run->geometry(), QRect(8, 13, 75, 20));
    // The report fills the window below the header, above the tab bar of Report and Plot.
    const auto report_area = [&] { return QRect(memo->mapTo(&window, QPoint()), memo->size()); };
    auto* tabs = driven.control<QTabWidget>("tabs");
    QCOMPARE(report_area().topLeft(), QPoint(0, 49));
    QCOMPARE(report_area().width(), 609);
    // The report's bottom edge plus the tab bar's height reaches the window's bottom, so the
    // report fills all the height between the header and the tabs.
    QCOMPARE(report_area().bottom() + 1 + tabs->tabBar()->height(), 407);
    window.resize(800, 600);
    // At 800 x 600 the report is 800 wide and 600 − 49 minus the tab bar high, so it grows with
    // the window.
    QTRY_COMPARE(report_area().size(), QSize(800, 551 - tabs->tabBar()->height()));
    QCOMPARE(driven.control<QFrame>("header")->width(), 800);
  }

  // Whether Enter in a field starts a run depends on the program, following whether Run is the
  // default button.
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
    // In the Report tab, Return only inserts a line break. No open dialog is asked for, which is
    // how the test tells that no run started.
    QCOMPARE(driven.memo(), QString("\n"));
    QCOMPARE(driven.open_directories.size(), 0);

    auto* edit = driven.control<QLineEdit>("temperatureEdit");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!driven.window().running());
    // In the temperature field, Return runs only where Run is the default button; a run is
    // detected by its open dialog and its report file.
    QCOMPARE(driven.open_directories.size(), runs ? 1 : 0);
    QCOMPARE(QFile::exists(path("fo90_o.txt")), runs);
  }

  void tab_order() {
    Driven driven(62);
    QVERIFY(driven.show());
    driven.input = path("fo90.txt");
    // Save As is disabled until a report exists, and a disabled button takes no focus. Running
    // first puts it in the Tab chain.
    driven.run();  // so that Save As takes the focus too
    driven.control<QLineEdit>("pressureEdit")->setFocus();
    QStringList order;
    for (int i = 0; i < 9; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << QApplication::focusWidget()->objectName();
    }
    // Nine Tab presses starting from the pressure field pass through every focusable control of
    // the window and end on the tab bar.
    QCOMPARE(order, (QStringList{"temperatureEdit", "runButton", "closeButton", "report",
                                 "summary", "saveAsButton", "csvTables", "workbook",
                                 "tabBar"}));
  }

  void close_ends_the_window() {
    Driven driven(2);
    QVERIFY(driven.show());
    // Close hides the window; the check is only that it is no longer visible.
    driven.press("closeButton");
    QVERIFY(!driven.window().isVisible());
  }

  void without_display_points_to_help_data() { add_programs(); }
  void without_display_points_to_help() {
    QFETCH(int, set);
    // With every variable that could point Qt to a display or platform removed, the program cannot
    // open a window.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      environment.remove(variable);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program(set).executable, QStringList());
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The program ends normally with code 2, prints nothing on stdout, and prints one line on
    // stderr naming the program and pointing to --help.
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
    // Before any report Save As is disabled, and Ctrl+S does not reach the save dialog either, so
    // no proposal is recorded.
    QVERIFY(!save->isEnabled());
    QTest::keyClick(&driven.window(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(driven.save_proposals, QStringList());

    driven.input = path("missing.txt");  // a failed run makes no report either
    driven.run();
    // A run that fails to open its file produces no report, so Save As stays disabled.
    QVERIFY(!save->isEnabled());

    driven.input = path("fo90.txt");
    driven.run();
    QVERIFY(save->isEnabled());
    driven.save_path = path("copy.txt");
    // Once a report exists, Ctrl+S acts like the button: it proposes the report and writes the
    // copy.
    QTest::keyClick(&driven.window(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(driven.save_proposals, QStringList{path("fo90_o.txt")});
    QCOMPARE(contents(path("copy.txt")), contents(path("fo90_o.txt")));
  }

  // Typed into the field, the value is shown whole: moving the cursor from its start to its
  // end scrolls nothing, so the cursor travels the whole width of the text.
  void fields_show_their_values_data() {
    // Values of different widths in both fields and both programs, including one typed with a
    // decimal comma.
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
    // The horizontal centre of the cursor rectangle, in the field's own coordinates.
    const auto caret = [field] {
      return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    field->home(false);
    const int start = caret();
    field->end(false);
    // If the field scrolled, the cursor would move less than the text is wide. The 1 pixel of
    // slack allows for rounding.
    QVERIFY2(caret() - start >= field->fontMetrics().horizontalAdvance(text) - 1,
             qPrintable(QString("%1 to %2").arg(start).arg(caret())));
    // The cursor at the end must still lie inside the field, so the last character is not clipped.
    QVERIFY(caret() < field->width());

    // ... and no control of the header overlaps another or leaves the window.
    auto* header = driven.control<QFrame>("header");
    // Only the header's direct children are checked: none may extend outside the window's minimum
    // size or overlap another, except the subtitle, which may overlap.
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
    // Ctrl+R starts a run. The test waits first for the report file and then for the run to end,
    // because the shortcut does not block.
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
    // Typing into the find field selects the first match in the report straightaway, before Return
    // is pressed.
    QCOMPARE(report->textCursor().selectedText(), QString("Fo90"));
    const int first = report->textCursor().position();
    QTest::keyClick(find, Qt::Key_Return);
    QCOMPARE(report->textCursor().selectedText(), QString("Fo90"));
    // The report holds one "Fo90", so finding the next match wraps around to the same position.
    QCOMPARE(report->textCursor().position(), first);  // only one Fo90: round to it again
    QTest::keyClick(find, Qt::Key_Escape);
    QVERIFY(!find->isVisible());

    // Ctrl+W and Ctrl+Q each hide the window; the window is shown again before each key so both
    // are tested.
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
    // The Run button is grabbed as an image without focus and then with it; the two images must
    // differ, so focus changes how the teal button is drawn.
    const QImage without = run->grab().toImage();
    run->setFocus();
    QTRY_VERIFY(run->hasFocus());
    QVERIFY(run->grab().toImage() != without);
  }

  // The open dialog starts in the directory of the last file chosen, even one that could not be
  // read, and a cancelled open leaves it unchanged.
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

  // Rows give the frame (window plus border), the minimum window size, the screen's available
  // area, and the frame the window should take.
  void fits_on_the_screen_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");
    // 1280 x 900 at scale 1 and 2 (640 x 450), the window 609 x 407 at 251, 242 with a frame of
    // 8 around and 32 on top: 625 x 447 at 243, 210.
    QTest::newRow("room") << QRect(243, 210, 625, 447) << QSize(600, 200)
                          << QRect(0, 0, 1280, 900) << QRect(243, 210, 625, 447);
    // At scale 2 the 625 x 447 frame still fits in 640 x 450 but not at 243, 210, so it moves to
    // the bottom-right corner: x = 640 − 625 = 15, y = 450 − 447 = 3.
    QTest::newRow("scale 2") << QRect(243, 210, 625, 447) << QSize(600, 200)
                             << QRect(0, 0, 640, 450) << QRect(640 - 625, 450 - 447, 625, 447);
    // The screen area is only 400 tall from y = 30, so the frame is cut to 400 high at the top of
    // that area, and its x moves so the right edge sits at 800.
    QTest::newRow("taller than the screen")
        << QRect(243, 210, 625, 447) << QSize(600, 200) << QRect(0, 30, 800, 400)
        << QRect(800 - 625, 30, 625, 400);
    // The minimum width 600 wins over the 500-wide screen: the frame gets that width at the
    // screen's left edge, and the height and y stay as they were.
    QTest::newRow("minimum wider than the screen")
        << QRect(243, 210, 625, 447) << QSize(600, 200) << QRect(0, 0, 500, 900)
        << QRect(0, 210, 600, 447);
    // A frame lying left of a second screen is moved to that screen's left edge at x = 1280,
    // keeping its y and size.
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
    const QSize minimum = window.minimumSize();
    // The initial size comes from the window's current screen, so the test holds at both scale
    // factors the tests run at.
    QCOMPARE(window.size(), initial_size(window.screen()->availableGeometry(), minimum));
    QVERIFY2(window.screen()->availableGeometry().contains(window.frameGeometry()),
             qPrintable(QString("%1,%2 %3x%4")
                            .arg(window.frameGeometry().x())
                            .arg(window.frameGeometry().y())
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())));
    // Asking for 1 x 1 gives the minimum size, because resize is clamped to it.
    window.resize(1, 1);  // the smallest it goes keeps every control visible
    QTRY_COMPARE(window.size(), window.minimumSize());
    auto* header = driven.control<QFrame>("header");
    for (QWidget* control : header->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      QVERIFY2(header->rect().contains(control->geometry()), qPrintable(control->objectName()));
    // At the minimum size every header control still fits inside the header, and the report keeps
    // more than 50 pixels of height.
    QVERIFY(driven.control<QPlainTextEdit>("report")->height() > 50);
  }

  void csv_tables_when_checked() {
    Driven driven(62);
    driven.input = path("fo90.txt");
    driven.run();
    QCOMPARE(files(), (QStringList{"fo90.txt", "fo90_eqd.txt", "fo90_o.txt", "fo90_tab.txt"}));
    // The first run, with the box unchecked, wrote only the three text outputs; checking it adds
    // the two CSV tables on the next run.
    driven.control<QCheckBox>("csvTables")->setChecked(true);
    driven.run();
    QCOMPARE(driven.errors, QStringList());
    QCOMPARE(files(), (QStringList{"fo90.txt", "fo90_activities.csv", "fo90_eqd.txt",
                                   "fo90_formula.csv", "fo90_o.txt", "fo90_tab.txt"}));
    QVERIFY(contents(path("fo90_activities.csv")).contains("Fo90"));
    const QString text = driven.control<QPlainTextEdit>("summary")->toPlainText();
    // The summary lists both tables by full path, and no workbook is written.
    QVERIFY2(text.contains(path("fo90_formula.csv")) && text.contains(path("fo90_activities.csv")),
             qPrintable(text));
    QVERIFY(!QFile::exists(path("fo90.xlsx")));
  }

  void workbook_when_checked() {
    Driven driven(62);
    driven.input = path("fo90.txt");
    driven.control<QCheckBox>("workbook")->setChecked(true);
    driven.run();
    QCOMPARE(driven.errors, QStringList());
    // An xlsx workbook is a zip archive, whose data begins with the bytes "PK". The CSV tables are
    // not written when only the workbook box is checked.
    QVERIFY(contents(path("fo90.xlsx")).startsWith("PK"));  // a zip, as workbooks are
    QVERIFY(!QFile::exists(path("fo90_formula.csv")));
    const QString text = driven.control<QPlainTextEdit>("summary")->toPlainText();
    QVERIFY2(text.contains(path("fo90.xlsx")), qPrintable(text));
  }

  void open_dialog_offers_every_analysis_format() {
    // Filters are separated by ";;": the first offers every analysis format, and the last offers
    // all files.
    const QStringList filters = analysis_filter().split(";;");
    QCOMPARE(filters.first(), QString("Analyses (*.txt *.csv *.tsv *.xlsx)"));
    QCOMPARE(filters.last(), QString("All Files (*)"));
  }

  void two_thirds_of_the_screen_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("size");
    // Two thirds of 1280 x 900 is 853 x 600, above the 600 x 200 minimum, so it is used as is.
    QTest::newRow("1280 x 900") << QRect(0, 0, 1280, 900) << QSize(600, 200) << QSize(853, 600);
    // 1856·2/3 = 1237 and 1050·2/3 = 700; the screen's offset of 64 does not change the size.
    QTest::newRow("beside a panel") << QRect(64, 0, 1856, 1050) << QSize(600, 200)
                                    << QSize(1237, 700);
    // 640·2/3 = 426 is below the minimum width, so the width is raised to 600; 450·2/3 = 300 stays
    // above 200.
    QTest::newRow("scale 2") << QRect(0, 0, 640, 450) << QSize(600, 200) << QSize(600, 300);
  }
  void two_thirds_of_the_screen() {
    QFETCH(QRect, available);
    QFETCH(QSize, minimum);
    QFETCH(QSize, size);
    QCOMPARE(initial_size(available, minimum), size);
  }

  void suffix_of_the_chosen_format_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("saved");
    // The chosen filter's suffix is added only when the typed name has none. A dot in a folder
    // name does not count as a suffix, a filter of * adds nothing, and an empty name stays empty.
    QTest::newRow("png") << "/d/chart" << "PNG image (*.png)" << "/d/chart.png";
    QTest::newRow("pdf") << "/d/chart" << "PDF document (*.pdf)" << "/d/chart.pdf";
    QTest::newRow("own kept") << "/d/chart.pdf" << "PNG image (*.png)" << "/d/chart.pdf";
    QTest::newRow("dot in a folder") << "/d.v2/report" << "Text Files (*.txt)"
                                     << "/d.v2/report.txt";
    QTest::newRow("all files") << "/d/report" << "All Files (*)" << "/d/report";
    QTest::newRow("cancelled") << "" << "Text Files (*.txt)" << "";
  }
  void suffix_of_the_chosen_format() {
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, saved);
    QCOMPARE(with_suffix(typed, filter_suffix(filter)), saved);
  }

  // One sample is counted as one, in the summary and in the Plot tab.
  void one_sample() {
    // counted puts the count before the noun and makes the noun plural for every count but 1, zero
    // included.
    QCOMPARE(counted(1, "sample"), QString("1 sample"));
    QCOMPARE(counted(0, "sample"), QString("0 samples"));
    Driven driven(2);
    driven.input = path("fo90.txt");
    driven.run();
    const QString text = driven.control<QPlainTextEdit>("summary")->toPlainText();
    QVERIFY2(text.contains(": 1 sample, 1 evaluated, 0 skipped"), qPrintable(text));
    // The mineral choice on the Plot tab counts the samples with the same word form as the
    // summary.
    QCOMPARE(driven.control<QComboBox>("plotMineral")->currentText(), QString("ol (1 sample)"));
  }

  // Every cation that is not zero in some sample can be plotted, a trace too.
  void cation_choices_data() {
    // Chromium amounts for the two samples. A cation is offered as soon as any sample has a
    // non-zero amount, however small.
    QTest::addColumn<double>("cr_first");
    QTest::addColumn<double>("cr_second");
    QTest::addColumn<bool>("offered");
    QTest::newRow("zero") << 0.0 << 0.0 << false;
    QTest::newRow("a trace in one") << 0.0 << 0.0004 << true;
    QTest::newRow("plenty") << 0.2 << 0.3 << true;
  }
  void cation_choices() {
    QFETCH(double, cr_first);
    QFETCH(double, cr_second);
    QFETCH(bool, offered);
    std::vector<PlotSample> samples(2);
    for (PlotSample& sample : samples) {
      sample.mineral = Mineral{};
      // Every sample has Si, so Si is always offered; Cr follows it when offered, which matches
      // the cation order.
      sample.cations[Si] = 3;
    }
    samples[0].cations[Cr] = cr_first;
    samples[1].cations[Cr] = cr_second;
    const std::vector<std::string> names = choices(samples, Mineral{}, Quantity::cations);
    QCOMPARE(names, (offered ? std::vector<std::string>{"Si", "Cr"}
                             : std::vector<std::string>{"Si"}));
  }

  // 1,000 samples in the smallest window and in an export: the sample names are thinned so
  // that no two overlap, and still label the axis from its first sample on.
  void sample_labels_stay_readable() {
    QByteArray analyses = "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\n";
    // Names padded to four digits, from Traverse-A-0001 to Traverse-A-1000, so all labels are
    // about as wide as each other.
    for (int i = 1; i <= 1000; ++i)
      analyses += QString("ol Traverse-A-%1\n40.80 0.00 0.00 0.00 0.00 9.50 0.14 49.30 0.10 "
                          "0.00 0.00\n").arg(i, 4, 10, QChar('0')).toLatin1();
    QVERIFY(write(path("many.txt"), analyses));
    Driven driven(62);
    QVERIFY(driven.show());
    driven.input = path("many.txt");
    driven.run();
    QCOMPARE(driven.errors, QStringList());
    // Index 1 is the Plot tab, which must be shown for the chart to be laid out and drawn.
    driven.control<QTabWidget>("tabs")->setCurrentIndex(1);
    auto* chart = driven.control<QCustomPlot>("plotChart");
    const auto check = [&](const char* where, int at_least) {
      const TickLabels labels = tick_labels(chart->xAxis);
      QVERIFY2(labels.overlap.isEmpty(), qPrintable(QString(where) + ": " + labels.overlap));
      // Some labels are shown but fewer than all 1000, so the names are thinned; the first label
      // is always the first sample.
      QVERIFY2(labels.shown >= at_least && labels.shown < 1000,
               qPrintable(QString("%1: %2 labels").arg(where).arg(labels.shown)));
      QCOMPARE(chart->xAxis->tickVectorLabels().first(), QString("Traverse-A-0001"));
    };
    for (const QSize size : {driven.window().minimumSize(), QSize(1200, 800)}) {
      driven.window().resize(size);
      QTRY_COMPARE(driven.window().size(), size);
      // Waits for the replot the window queues after the resize, then replots directly so the tick
      // vectors match the new width.
      QTest::qWait(50);  // the queued replot after the layout
      chart->replot();
      check("on screen", 5);
    }

    // In the export the labels are those of the exported chart's axis.
    TickLabels exported;
    QString first;
    // The export lays the chart out at 900 logical pixels wide. Labels are captured only in the
    // layout pass at that width, so on-screen layouts do not overwrite them.
    connect(chart, &QCustomPlot::afterLayout, chart, [&] {
      if (chart->viewport().width() == 900) {
        exported = tick_labels(chart->xAxis);
        first = chart->xAxis->tickVectorLabels().value(0);
      }
    });
    QVERIFY(driven.control<PlotView>("plot")->export_to(path("many")));
    // The PNG is written at twice the 900 x 600 layout, which gives 1800 x 1200 pixels.
    QCOMPARE(QImage(path("many.png")).size(), QSize(1800, 1200));
    QVERIFY2(exported.overlap.isEmpty(), qPrintable(exported.overlap));
    QVERIFY2(exported.shown >= 10, qPrintable(QString::number(exported.shown)));
    QCOMPARE(first, QString("Traverse-A-0001"));
  }

  // Likely bar or kelvin: the run goes ahead, and the summary asks.
  void unlikely_conditions_run_with_a_warning_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    // 150 kbar is above 100 kbar and 2500 degC is high. The run still writes its report, and the
    // second line of the summary asks the user to check the value.
    QTest::newRow("P 150") << "pressureEdit" << "150" << "P = 150 kbar is above 100 kbar";
    QTest::newRow("T 2500") << "temperatureEdit" << "2500" << "2500";
  }
  void unlikely_conditions_run_with_a_warning() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, warning);
    Driven driven(62);
    driven.input = path("fo90.txt");
    driven.type(edit.toLatin1().constData(), text);
    driven.run();
    QCOMPARE(driven.errors, QStringList());
    QVERIFY(QFile::exists(path("fo90_o.txt")));
    const QStringList lines =
        driven.control<QPlainTextEdit>("summary")->toPlainText().split('\n');
    // The warning takes the summary's second line, which begins with "Check the conditions: " and
    // names the value.
    QVERIFY2(lines.value(1).startsWith("Check the conditions: ") &&
                 lines.value(1).contains(warning),
             qPrintable(lines.join('\n')));
  }

  void impossible_conditions_run_nothing_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    // A temperature of -300 degC and a negative pressure are refused with one error naming the
    // value. The run stops before the open dialog, and no output is written.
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
    // The second sample's code xx is unknown; that sample is skipped and counted with its line
    // number, 4, where its code line sits.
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
    // The summary is visible whenever the window is. The check also passes when the window was
    // never shown.
    QVERIFY(summary->isVisible() || !driven.window().isVisible());
    const QString text = summary->toPlainText();
    QVERIFY2(text.contains("2 samples, 1 evaluated, 1 skipped (1 with an unknown mineral code)"),
             qPrintable(text));
    QVERIFY2(text.contains("line 4: xx Odd1: unknown mineral code"), qPrintable(text));
    // The written files are listed by full path, in the order report, table, eqd.
    QVERIFY2(text.contains("Written:\n  " + path("mixed_o.txt") + "\n  " + path("mixed_tab.txt") +
                           "\n  " + path("mixed_eqd.txt")),
             qPrintable(text));

    // A failed run says why and that the report shown is the one before.
    QVERIFY(write(path("mixed.txt"), kMalformed));
    driven.run();
    const QString failed = summary->toPlainText();
    // After a failed run the summary names the input and the line of the fault, and says that no
    // output changed and that the Report tab still shows the earlier report.
    QVERIFY2(failed.startsWith("The run of " + path("mixed.txt") + " failed: ") &&
                 failed.contains("mixed.txt:3: ") && failed.contains("No output file was changed.") &&
                 failed.contains("The report shown is the previous one, mixed_o.txt."),
             qPrintable(failed));
    // Only the failed second run raised an error; the first run, with its skipped sample, raised
    // none.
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
    // The run still produces a report and no error box. The order solver's messages are collected
    // under their own heading in the summary.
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
    // Each sample adds two lines, so this builds an analysis of about 70 MB in memory before it is
    // written.
    for (int i = 0; i < 1000000; ++i)
      big += "ol Fo90\n40.80 0.00 0.00 0.00 0.00 9.50 0.14 49.30 0.10 0.00 0.00\n";
    QVERIFY(write(path("big.txt"), big));
    // Outputs with placeholder contents are put down before the run, so that the cancel check
    // below can show they were left alone.
    for (const char* output : {"big_o.txt", "big_tab.txt", "big_eqd.txt"})
      QVERIFY(write(path(output), "earlier\n"));
    Driven driven(62);
    QVERIFY(driven.show());
    driven.input = path("big.txt");
    // The button is pressed directly rather than through run(), which would wait until the end;
    // the checks below need the run still going.
    driven.press("runButton");

    QVERIFY(driven.window().running());
    auto* run = driven.control<QPushButton>("runButton");
    auto* progress = driven.control<QProgressBar>("progress");
    QVERIFY(!run->isEnabled());
    QVERIFY(progress->isVisible());
    // While a run is going, Run is disabled, the progress bar is shown, and the window shows the
    // busy cursor.
    QCOMPARE(driven.window().cursor().shape(), Qt::BusyCursor);
    QTRY_VERIFY(progress->value() > 0);
    const int first = progress->value();
    // A second, larger progress value proves the bar advances while the run goes on and the window
    // still handles events.
    QTRY_VERIFY(progress->value() > first);  // it moves while the window answers
    QVERIFY(progress->value() < progress->maximum());
    QVERIFY2(progress->text().contains(" samples, "), qPrintable(progress->text()));

    // After Cancel every running-state change is undone: Run is enabled again, the progress bar is
    // hidden and the cursor is the arrow.
    driven.press("cancelButton");
    QTRY_VERIFY(!driven.window().running());
    QVERIFY(run->isEnabled());
    QVERIFY(!progress->isVisible());
    QCOMPARE(driven.window().cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(driven.errors, QStringList());
    const QString text = driven.control<QPlainTextEdit>("summary")->toPlainText();
    // The summary says the run was cancelled, that no output changed, and that no report is shown,
    // since none existed before.
    QVERIFY2(text.startsWith("The run of " + path("big.txt") + " was cancelled after ") &&
                 text.contains("No output file was changed.") &&
                 text.contains("No report is shown."),
             qPrintable(text));
    for (const char* output : {"big_o.txt", "big_tab.txt", "big_eqd.txt"})
      QCOMPARE(contents(path(output)), QByteArray("earlier\n"));
    // Cancelling leaves no extra files in the directory, such as partly written outputs.
    QCOMPARE(files(), (QStringList{"big.txt", "big_eqd.txt", "big_o.txt", "big_tab.txt",
                                   "fo90.txt"}));
  }

  // The garnet traverse of the examples, plotted: every point and error bar is the number the
  // report prints, to the digits it prints.
  void plot_of_the_garnet_profile() {
    // The example traverse is copied next to the other files, so the outputs land in the temporary
    // directory.
    QFile::copy(QStringLiteral(DOVREL_EXAMPLES "/garnet_traverse.txt"), path("traverse.txt"));
    Driven driven(62);
    driven.input = path("traverse.txt");
    driven.run();
    QCOMPARE(driven.errors, QStringList());
    // Every number checked on the chart is read back from the report the run wrote, at the
    // precision the report prints it.
    const ReportNumbers printed = report_numbers(contents(path("traverse_o.txt")));
    const QStringList names{"GrtT01-core", "GrtT02", "GrtT03", "GrtT04", "GrtT05",
                            "GrtT06",      "GrtT07", "GrtT08", "GrtT09", "GrtT10-rim"};
    QCOMPARE(printed.samples, names);

    auto* mineral = driven.control<QComboBox>("plotMineral");
    QCOMPARE(mineral->count(), 1);
    QCOMPARE(mineral->currentText(), QString("g (10 samples)"));
    auto* chart = driven.control<QCustomPlot>("plotChart");
    // The x axis uses a text ticker: one label per sample name at keys 1 to 10, with a half-unit
    // margin on each side.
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
    // Graphs 0 and 2 (py and alm) rise from the first sample to the last, while graphs 1 and 3 (gr
    // and spss) fall.
    for (int graph : {0, 2}) QVERIFY(values(graph).first() < values(graph).last());
    for (int graph : {1, 3}) QVERIFY(values(graph).first() > values(graph).last());

    // Cations: the four that vary most along the traverse, Fe2 (1.78 to 2.20 on 12 O), Ca
    // (0.61 to 0.24), Mn (0.45 to 0.10) and Mg (0.15 to 0.45), not Si and Al (about 3 and 2
    // throughout).
    driven.control<QComboBox>("plotQuantity")->setCurrentIndex(1);
    // Quantity index 1 switches to cations. By default only the four cations named here are drawn.
    check_series(chart, printed.cations, {"Fe2", "Mn", "Mg", "Ca"});
    QCOMPARE(chart->yAxis->label(), QString("Cations per formula unit (12 O)"));
    auto* choices = driven.control<QListWidget>("plotChoices");
    QList<QListWidgetItem*> si = choices->findItems("Si", Qt::MatchExactly);
    QCOMPARE(si.size(), 1);
    // Checking Si in the list adds its series at once, placed before the default four, in cation
    // order.
    si[0]->setCheckState(Qt::Checked);
    check_series(chart, printed.cations, {"Si", "Fe2", "Mn", "Mg", "Ca"});

    // Exported as PNG (twice the pixels of 900 x 600) and as PDF.
    auto* plot = driven.control<PlotView>("plot");
    QVERIFY(plot->export_to(path("profile.png")));
    // PNG at twice 900 x 600. The PDF check only looks at the file's opening bytes, "%PDF".
    QCOMPARE(QImage(path("profile.png")).size(), QSize(1800, 1200));
    QVERIFY(plot->export_to(path("profile.pdf")));
    QVERIFY(contents(path("profile.pdf")).startsWith("%PDF"));
  }

  // A long file name and wide conditions in the smallest window: the title stays on the chart
  // and leaves the legend its width (a title of one long line pushed both out of their place).
  void plot_title_leaves_the_legend_its_width() {
    // A name long enough, together with wide conditions, to force the title onto more than one
    // line in the smallest window.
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
    // The title is expected at row 0, column 0 of the layout. The static_cast assumes a text
    // element is there.
    auto* title = static_cast<QCPTextElement*>(chart->plotLayout()->element(0, 0));
    QVERIFY(title->text().startsWith("g samples of garnet"));
    QVERIFY(title->text().endsWith("\nat 12.5 kbar, 1050.5 degC"));
    // The text's size drawn with the title's own font and lines. The title's rectangle must be at
    // least that wide and lie inside the chart.
    const QRect text = QFontMetrics(title->font()).boundingRect(0, 0, 0, 0, Qt::AlignCenter,
                                                                  title->text());
    QVERIFY(title->outerRect().width() >= text.width());
    QVERIFY(chart->rect().contains(title->outerRect()));
    // The legend keeps at least the width it asks for, so a long title does not squeeze it.
    QVERIFY(chart->legend->outerRect().width() >= chart->legend->minimumOuterSizeHint().width());
  }

  void pt_tab_in_dovrel62_only_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<QStringList>("tabs");
    // Only the 62 program has the P–T tab and its view; the 2 program's window has neither.
    QTest::newRow("dovrel62") << 62 << QStringList{"Report", "Plot", "P–T"};
    QTest::newRow("dovrel2") << 2 << QStringList{"Report", "Plot"};
  }
  void pt_tab_in_dovrel62_only() {
    QFETCH(int, set);
    QFETCH(QStringList, tabs);
    Driven driven(set);
    auto* widget = driven.control<QTabWidget>("tabs");
    QStringList shown;
    for (int i = 0; i < widget->count(); ++i) shown << widget->tabText(i);
    QCOMPARE(shown, tabs);
    QCOMPARE(driven.window().findChild<PtView*>("ptView") != nullptr, set == 62);
  }

  // The example assemblage in each mode: the tab holds and shows the numbers of the command
  // line's table, its report is the command line's, and its diagram is drawn from them.
  void pt_of_the_example_is_that_of_the_command_line_data() {
    // Mode 0 solves for P and T. Mode 1 gives T and solves for P, and mode 2 gives P and solves
    // for T; options are the command line's matching flags.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("P-T") << 0 << "" << QStringList();
    QTest::newRow("P at 650 degC") << 1 << "650" << QStringList{"--at-T", "650"};
    QTest::newRow("T at 5 kbar") << 2 << "5" << QStringList{"--at-P", "5"};
  }
  void pt_of_the_example_is_that_of_the_command_line() {
    QFETCH(int, mode);
    QFETCH(QString, given);
    QFETCH(QStringList, options);
    Driven driven(62);
    QVERIFY(driven.show());
    PtView* view = open_pt(driven, "metapelite.txt");
    check_samples(driven, {"g-09", "bt-01", "ms-49", "pl-08", "st-33"});
    // The pure phases follow the samples as on the command line: q, and H2O for the micas.
    for (const char* box : {"pt_q", "pt_ky", "pt_sill", "pt_and", "pt_ru", "pt_H2O", "pt_CO2"})
      QCOMPARE(driven.control<QCheckBox>(box)->isChecked(),
               QByteArray(box) == "pt_q" || QByteArray(box) == "pt_H2O");
    driven.control<QComboBox>("ptMode")->setCurrentIndex(mode);
    if (mode != 0) driven.type("ptGiven", given);
    // Ctrl+Return starts the computation from anywhere in the window; the test waits up to 60 s
    // for it to end.
    QTest::keyClick(&driven.window(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!view->computing(), 60000);
    QCOMPARE(driven.control<QLabel>("ptMessage")->text(), QString());
    QVERIFY(view->outcome().has_value());
    const pt::PtResult& result = view->outcome()->result;

    QProcess cli;
    cli.start(program(62).executable,
              QStringList{"--pt"} + options + QStringList{path("metapelite.txt")});
    QVERIFY2(cli.waitForFinished(60000), qPrintable(cli.errorString()));
    QCOMPARE(cli.exitCode(), 0);
    const QMap<QString, QString> row = table_row(contents(path("metapelite_pt.csv")), 0);
    const double p = row["P_kbar"].toDouble();
    const double t = row["T_C"].toDouble();
    // The window's P and T must equal exactly the first data row of the CSV that the command line
    // wrote for the same file and options.
    QCOMPARE(result.fit.p_kbar, p);
    QCOMPARE(result.t_c, t);
    const QString values = driven.control<QLabel>("ptValues")->text();
    // P is shown with two decimals and T with one. A non-zero sd is shown after the value as ±
    // with the same number of decimals.
    QVERIFY2(values.contains("P = " + QString::number(p, 'f', 2)) &&
                 values.contains("T = " + QString::number(t, 'f', 1)),
             qPrintable(values));
    // An empty sd cell, as in a mode where that quantity is given, counts as 0. No ± is then
    // expected, and the axis uses its minimum span.
    const auto sd_p = row["sd_P_kbar"].isEmpty() ? 0.0 : row["sd_P_kbar"].toDouble();
    const auto sd_t = row["sd_T_C"].isEmpty() ? 0.0 : row["sd_T_C"].toDouble();
    if (sd_p > 0)
      QVERIFY(values.contains(QString::number(p, 'f', 2) + " ± " + QString::number(sd_p, 'f', 2)));
    if (sd_t > 0)
      QVERIFY(values.contains(QString::number(t, 'f', 1) + " ± " + QString::number(sd_t, 'f', 1)));
    auto* sigfit = driven.control<QLabel>("ptSigfit");
    // The fit passes when sigfit is at most its 95 % limit; the label ends in "passes" or "fails"
    // and is green or red to match.
    const bool passes = row["sigfit"].toDouble() <= row["sigfit_95"].toDouble();
    QVERIFY2(
        sigfit->text().startsWith("sigfit " + QString::number(row["sigfit"].toDouble(), 'f', 2)) &&
            sigfit->text().endsWith(passes ? "passes" : "fails"),
        qPrintable(sigfit->text()));
    QCOMPARE(sigfit->palette().color(QPalette::WindowText),
             passes ? QColor(0x00, 0x80, 0x00) : QColor(0xc0, 0x00, 0x00));
    QVERIFY(driven.control<QLabel>("ptFit")->text().contains(row["dof"] + " degrees of freedom"));
    QVERIFY(driven.control<QLabel>("ptFit")->text().contains(row["rounds"] + " rounds"));

    // Saved, the report is the command line's, byte for byte.
    QStringList proposals;
    // The report dialog answers with a name without suffix. The report is then written to
    // window_pt.txt, so the .txt is added.
    view->ask_report_path = [&](const QString& proposed) {
      proposals << proposed;
      return path("window_pt");
    };
    driven.press("ptSave");
    QCOMPARE(proposals, QStringList{path("metapelite_pt.txt")});
    QCOMPARE(contents(path("window_pt.txt")), contents(path("metapelite_pt.txt")));

    // Axes: centred on the result, four times its 95 % extent or 100 degC and 2 kbar across.
    auto* chart = driven.control<QCustomPlot>("ptChart");
    // √(−2 ln 0.05) ≈ 2.448, the radius of the 95 % region of a two-dimensional normal.
    // 1.959963984540054 is the one-dimensional 95 % two-sided value.
    const double ellipse_95 = std::sqrt(-2 * std::log(0.05));  // chi-squared, 2 dof
    const double radius = mode == 0 ? ellipse_95 : 1.959963984540054;
    // The span is four times the 95 % width (2·radius·sd) or 100 degC, whichever is larger. With
    // sd_t = 10 in mode 0 it is 4·2·2.448·10 ≈ 195.8, so half_t ≈ 97.9; with sd_t = 0 it is 50.
    const double half_t = std::max(4 * 2 * radius * sd_t, 100.0) / 2;
    // The same for P with a floor of 2 kbar, so half_p is at least 1.
    const double half_p = std::max(4 * 2 * radius * sd_p, 2.0) / 2;
    QVERIFY(std::abs(chart->xAxis->range().lower - (t - half_t)) < 1e-9);
    QVERIFY(std::abs(chart->xAxis->range().upper - (t + half_t)) < 1e-9);
    QVERIFY(std::abs(chart->yAxis->range().lower - (p - half_p)) < 1e-9);
    QVERIFY(std::abs(chart->yAxis->range().upper - (p + half_p)) < 1e-9);
    check_lines_hold(chart, result);

    // In mode 0 the two ellipses must reach 1 and 2.448 sd from the result on each side, in T and
    // in P, to within 0.1 %.
    if (mode == 0) {
      // The ellipses reach as far as the sd of P and T, once and √5.991 times.
      for (const auto& [name, k] :
           {std::pair{"ellipse1sd", 1.0}, std::pair{"ellipse95", ellipse_95}}) {
        QCPCurve* ellipse = named_curve(chart, name);
        QVERIFY(ellipse != nullptr);
        bool found = false;
        const QCPRange keys = ellipse->data()->keyRange(found);
        const QCPRange ps = ellipse->data()->valueRange(found);
        for (const auto& [reach, expected] :
             {std::pair{keys.upper - t, k * sd_t}, std::pair{t - keys.lower, k * sd_t},
              std::pair{ps.upper - p, k * sd_p}, std::pair{p - ps.lower, k * sd_p}})
          QVERIFY2(std::abs(reach / expected - 1) < 1e-3,
                   qPrintable(QString("%1: %2 against %3").arg(name).arg(reach).arg(expected)));
      }
    } else {
      // The given value as a line, and the result's ±1 sd along it.
      QCPErrorBars* bar = nullptr;
      for (int i = 0; i < chart->plottableCount(); ++i)
        if (chart->plottable(i)->objectName() == "resultBar")
          bar = qobject_cast<QCPErrorBars*>(chart->plottable(i));
      QVERIFY(bar != nullptr);
      // With T given (mode 1) the bar shows the sd of P along the value axis; with P given (mode
      // 2) it shows the sd of T along the key axis.
      QCOMPARE(bar->errorType(), mode == 1 ? QCPErrorBars::etValueError : QCPErrorBars::etKeyError);
      QCOMPARE(bar->data()->at(0).errorPlus, mode == 1 ? sd_p : sd_t);
      QCOMPARE(bar->dataPlottable()->interface1D()->dataMainKey(0), t);
      QCOMPARE(bar->dataPlottable()->interface1D()->dataMainValue(0), p);
      auto* line = chart->findChild<QCPItemStraightLine*>("given");
      QVERIFY(line != nullptr);
      // With T given the line is vertical, both ends at that temperature; with P given it is
      // horizontal at that pressure.
      if (mode == 1) {
        QCOMPARE(line->point1->key(), given.toDouble());
        QCOMPARE(line->point2->key(), given.toDouble());
      } else {
        QCOMPARE(line->point1->value(), given.toDouble());
        QCOMPARE(line->point2->value(), given.toDouble());
      }
    }

    // Each line's number, pointed at, writes its reaction out.
    for (int i = 0; i < chart->itemCount(); ++i) {
      auto* number = qobject_cast<QCPItemText*>(chart->item(i));
      if (number == nullptr || !number->property("reaction").isValid()) continue;
      const auto j = static_cast<std::size_t>(number->property("reaction").toInt());
      QCOMPARE(number->text(), QString::number(j + 1));
      // Hovering over each line's number must bring up a tooltip with that number, two spaces and
      // the reaction's text.
      QTest::mouseMove(chart, number->position->pixelPosition().toPoint());
      QTRY_COMPARE(QToolTip::text(),
                   number->text() + "  " + QString::fromStdString(result.reactions[j].text));
    }

    // The end-members, the one the result leans on most marked (annite, as the README says).
    auto* members = driven.control<QTableWidget>("ptEndMembers");
    // The table is expected to hold 17 end-members. In mode 0 exactly one row has its tenth column
    // marked "largest |e*|", the one named ann.
    QCOMPARE(members->rowCount(), 17);
    QStringList marked;
    for (int r = 0; r < members->rowCount(); ++r)
      if (members->item(r, 9)->text().startsWith("largest |e*|"))
        marked << members->item(r, 1)->text();
    if (mode == 0) QCOMPARE(marked, QStringList{"ann"});
    // One table row for each reaction, as counted in the command line's CSV row.
    QCOMPARE(driven.control<QTableWidget>("ptReactions")->rowCount(), row["reactions"].toInt());

    // Exported: PNG (.png added to a name without one) at twice 900 x 600, and PDF.
    QVERIFY(view->export_diagram(path("diagram")));
    QCOMPARE(QImage(path("diagram.png")).size(), QSize(1800, 1200));
    QVERIFY(view->export_diagram(path("diagram.pdf")));
    QVERIFY(contents(path("diagram.pdf")).startsWith("%PDF"));

    // DOVREL_SCREENSHOTS=DIR keeps what the window looks like, for the README.
    const QString shots = qEnvironmentVariable("DOVREL_SCREENSHOTS");
    // Only when DOVREL_SCREENSHOTS names a directory are the window, the diagram and the two other
    // P–T pages saved there, named after the data row.
    if (!shots.isEmpty()) {
      const QString name = QString(QTest::currentDataTag()).replace(' ', '-');
      QVERIFY(driven.window().grab().save(shots + "/window-pt-" + name + ".png"));
      QFile::copy(path("diagram.png"), shots + "/diagram-" + name + ".png");
      for (const char* page : {"ptReactions", "ptEndMembers"}) {
        driven.control<QTabWidget>("ptPages")->setCurrentWidget(driven.control<QWidget>(page));
        QVERIFY(driven.window().grab().save(shots + "/window-pt-" + name + "-" + page + ".png"));
      }
    }
  }

  // The hard cases say what they are in the tab.
  void pt_hard_cases_are_said_in_the_tab_data() {
    // samples are checked, pure lists the pure-phase boxes to tick, other is typed as further
    // phases, words must appear in the message, and computed says whether a result exists.
    QTest::addColumn<QStringList>("samples");
    QTest::addColumn<QStringList>("pure");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("computed");
    QTest::newRow("garnet alone") << QStringList{"g-09"} << QStringList() << "" << 0
                                  << "carries no P-T information" << true;
    // Garnet and plagioclase with quartz and sillimanite give one reaction for two unknowns; the
    // message says so, yet an outcome is still produced.
    QTest::newRow("GASP for P and T")
        << QStringList{"g-09", "pl-08"} << QStringList{"pt_q", "pt_sill"} << "" << 0
        << "fewer reactions (1) than unknowns (2)" << true;
    QTest::newRow("GASP at a given P")
        << QStringList{"g-09", "pl-08"} << QStringList{"pt_q"} << "sill" << 2
        << "no reaction to spare (degrees of freedom 0)" << true;
    // "qz" is not in the dataset, so nothing is computed and the error next to the field is shown.
    QTest::newRow("no such pure phase") << QStringList{"g-09"} << QStringList() << "q, qz" << 0
                                        << "\"qz\" is no end-member of the dataset" << false;
    QTest::newRow("no sample") << QStringList() << QStringList{"pt_q"} << "" << 0
                               << "No sample is checked" << false;
  }
  void pt_hard_cases_are_said_in_the_tab() {
    QFETCH(QStringList, samples);
    QFETCH(QStringList, pure);
    QFETCH(QString, other);
    QFETCH(int, mode);
    QFETCH(QString, words);
    QFETCH(bool, computed);
    Driven driven(62);
    QVERIFY(driven.show());
    PtView* view = open_pt(driven, "metapelite.txt");
    check_samples(driven, samples);
    // Each pure-phase box is clicked only when its state differs from the row, so the listed boxes
    // end up ticked and all the others unticked.
    for (QCheckBox* box : driven.control<QWidget>("ptControls")->findChildren<QCheckBox*>())
      if (box->objectName().startsWith("pt_") &&
          box->isChecked() != pure.contains(box->objectName()))
        QTest::mouseClick(box, Qt::LeftButton);
    driven.type("ptOtherPhases", other);
    driven.control<QComboBox>("ptMode")->setCurrentIndex(mode);
    driven.press("ptCompute");
    QTRY_VERIFY_WITH_TIMEOUT(!view->computing(), 60000);
    const QString message = driven.control<QLabel>("ptMessage")->text();
    QVERIFY2(message.contains(words), qPrintable(message));
    QCOMPARE(view->outcome().has_value(), computed);
    // Hard cases are reported in the tab's message label; none of them opens the error box.
    QCOMPARE(driven.errors, QStringList());  // in the tab, not in a box
    // When other phases were typed, their error label is visible exactly when nothing was
    // computed.
    if (!other.isEmpty()) QCOMPARE(driven.control<QLabel>("ptOtherError")->isVisible(), !computed);
  }

  // The spreadsheet of two assemblages: choosing B checks its samples, and its result is the
  // command line's row B.
  void pt_assemblage_column_checks_its_samples() {
    Driven driven(62);
    QVERIFY(driven.show());
    PtView* view = open_pt(driven, "metapelite_assemblages.csv");
    auto* choice = driven.control<QComboBox>("ptAssemblage");
    // A spreadsheet of assemblages shows the assemblage choice with two entries, each naming its
    // sample count; at first no sample is checked.
    QVERIFY(choice->isVisible());
    QCOMPARE(choice->count(), 2);
    QCOMPARE(choice->itemText(1), QString("B (5 samples)"));
    QCOMPARE(checked_samples(driven), QStringList());
    choice->setFocus();
    // Two Down presses bring the choice to index 1. Choosing B ticks exactly its five samples, in
    // list order.
    QTest::keyClick(choice, Qt::Key_Down);
    QTest::keyClick(choice, Qt::Key_Down);
    QCOMPARE(choice->currentIndex(), 1);
    QCOMPARE(checked_samples(driven), (QStringList{"g-10", "bt-02", "ms-50", "pl-22", "st-34"}));
    QTest::keyClick(choice, Qt::Key_Return);  // Enter in the controls computes
    QTRY_VERIFY_WITH_TIMEOUT(!view->computing(), 60000);
    // Enter in the P–T controls computes there. The open-dialog count is still the one from
    // open_pt, so no new run started.
    QCOMPARE(driven.open_directories.size(), 1);  // and opens no Run
    QVERIFY(view->outcome().has_value());
    QCOMPARE(view->outcome()->name, std::string("B"));

    QProcess cli;
    cli.start(program(62).executable, {"--pt", path("metapelite_assemblages.csv")});
    QVERIFY(cli.waitForFinished(60000));
    const QMap<QString, QString> row =
        table_row(contents(path("metapelite_assemblages_pt.csv")), 1);
    QCOMPARE(row["assemblage"], QString("B"));
    QCOMPARE(view->outcome()->result.fit.p_kbar, row["P_kbar"].toDouble());
    QCOMPARE(view->outcome()->result.t_c, row["T_C"].toDouble());

    // Unchecking one sample makes it no assemblage of the file.
    driven.control<QTreeWidget>("ptSamples")
        ->findItems("g-10", Qt::MatchExactly)[0]
        ->setCheckState(0, Qt::Unchecked);
    // Once the checked samples no longer match any assemblage in the file, the choice goes back to
    // no selection.
    QCOMPARE(choice->currentIndex(), -1);
  }

  void pt_tab_order() {
    Driven driven(62);
    QVERIFY(driven.show());
    PtView* view = open_pt(driven, "metapelite_assemblages.csv");
    check_samples(driven, {"g-09", "bt-01", "ms-49", "pl-08", "st-33"});
    // Ctrl+Enter on the keypad computes as well. Waiting for the result enables Export and Save,
    // so they join the Tab chain.
    QTest::keyClick(&driven.window(), Qt::Key_Enter, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!view->computing(), 60000);      // so that Export and Save take focus
    // Mode 1 shows the given-value field, which then has its place in the order.
    driven.control<QComboBox>("ptMode")->setCurrentIndex(1);  // and the given T
    driven.control<QTabBar>("tabBar")->setFocus();
    QStringList order;
    for (int i = 0; i < 21; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << QApplication::focusWidget()->objectName();
    }
    // Twenty-one Tab presses starting from the window's tab bar cover every P–T control, then move
    // on to the pressure and temperature fields in the header.
    QCOMPARE(order, (QStringList{
                        "ptAssemblage",   "ptSamples",     "pt_q",   "pt_ky",      "pt_sill",
                        "pt_and",         "pt_ru",         "pt_H2O", "pt_CO2",     "ptOtherPhases",
                        "ptActivityH2O",  "ptActivityCO2", "ptMode", "ptGiven",    "ptIndependent",
                        "ptCompute",      "ptExport",      "ptSave", "ptPagesBar", "pressureEdit",
                        "temperatureEdit"}));
    // The page shown takes its place after its tab.
    driven.control<QTabWidget>("ptPages")->setCurrentIndex(2);
    // From the pages' own tab bar, one Tab reaches the page that is shown, here the end-members
    // table at index 2.
    driven.control<QTabBar>("ptPagesBar")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("ptEndMembers"));
  }

 private:
  // Adds the data rows for the two programs, under the column name set used by the tests.
  static void add_programs() {
    QTest::addColumn<int>("set");
    QTest::newRow("dovrel62") << 62;
    QTest::newRow("dovrel2") << 2;
  }

  // Everything a run that fails or is cancelled must leave alone. The defaulted == compares all
  // three members, so QCOMPARE can check them in one call.
  struct Snapshot {
    QMap<QString, QByteArray> files;
    QString memo;
    QString caption;
    bool operator==(const Snapshot&) const = default;
  };

  // A file name inside the current test's temporary directory; valid only after init has run.
  QString path(const char* name) const { return dir_->filePath(QLatin1String(name)); }

  // Runs a copy of an example and shows the P–T tab.
  PtView* open_pt(Driven& driven, const char* example) {
    // Copies an example, runs it so the P–T tab has samples to offer, and switches to that tab.
    QFile::copy(QStringLiteral(DOVREL_EXAMPLES "/") + example, path(example));
    driven.input = path(example);
    driven.run();
    auto* tabs = driven.control<QTabWidget>("tabs");
    auto* view = driven.control<PtView>("ptView");
    tabs->setCurrentWidget(view);
    return view;
  }
  // Each name must match exactly one item in the sample tree; it is then ticked. Items that are
  // already checked stay checked.
  static void check_samples(Driven& driven, const QStringList& names) {
    auto* list = driven.control<QTreeWidget>("ptSamples");
    for (const QString& name : names) {
      const QList<QTreeWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
      QCOMPARE(items.size(), 1);
      items[0]->setCheckState(0, Qt::Checked);
    }
  }
  // The checked top-level items in tree order, so it can be compared with an ordered list.
  static QStringList checked_samples(Driven& driven) {
    auto* list = driven.control<QTreeWidget>("ptSamples");
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
        names << list->topLevelItem(i)->text(0);
    return names;
  }
  // Only plain files, sorted by name, which is why the expected lists are in alphabetical order.
  QStringList files() const { return QDir(dir_->path()).entryList(QDir::Files, QDir::Name); }
  Snapshot snapshot(Driven& driven) const {
    Snapshot s;
    // Reads every file now in the directory, so a new file or changed bytes both make the
    // snapshots differ.
    for (const QString& name : files()) s.files[name] = contents(dir_->filePath(name));
    s.memo = driven.memo();
    s.caption = driven.window().windowTitle();
    return s;
  }

  // Replaced in init before each test; the QTemporaryDir deletes its directory when destroyed.
  std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace dovrel

// Creates the application and runs every test slot of the class.
QTEST_MAIN(dovrel::MainWindowTest)
#include "main_window_test.moc"
