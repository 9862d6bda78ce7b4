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
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

#include "app/window/main_window.hpp"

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
  QString memo() { return control<QPlainTextEdit>("Memo1")->toPlainText(); }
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
    driven.type("EditP", "7,5");
    driven.type("EditT", "600");
    driven.press("Run");

    QCOMPARE(driven.errors, QStringList());
    QCOMPARE(driven.open_directories, QStringList{QCoreApplication::applicationDirPath()});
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
    driven.press("SaveAs");
    QCOMPARE(driven.save_proposals, QStringList{path("fo90_o.txt")});
  }

  void bad_number_changes_nothing_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("T 55o") << 62 << "EditT" << "55o" << "temperature (T, degC)";
    QTest::newRow("P empty") << 2 << "EditP" << "" << "pressure (P, kbar)";
    QTest::newRow("P 6.0.1") << 62 << "EditP" << "6.0.1" << "pressure (P, kbar)";
  }
  void bad_number_changes_nothing() {
    QFETCH(int, set);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, field);
    Driven driven(set);
    driven.input = path("fo90.txt");
    driven.press("Run");
    const Snapshot before = snapshot(driven);

    driven.type(edit.toLatin1().constData(), text);
    driven.press("Run");

    QCOMPARE(driven.errors.size(), 1);
    QVERIFY2(driven.errors[0].contains(field) && driven.errors[0].contains('"' + text + '"'),
             qPrintable(driven.errors[0]));
    QCOMPARE(driven.open_directories.size(), 1);  // no file was asked for
    QCOMPARE(snapshot(driven), before);
  }

  void malformed_number_keeps_earlier_outputs() {
    Driven driven(62);
    driven.input = path("fo90.txt");
    driven.press("Run");
    const Snapshot before = snapshot(driven);

    QVERIFY(write(path("fo90.txt"), kMalformed));
    driven.press("Run");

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
    driven.press("Run");
    QCOMPARE(driven.errors.size(), 1);
    QVERIFY2(driven.errors[0].startsWith("cannot open " + path("missing.txt")),
             qPrintable(driven.errors[0]));
    QCOMPARE(files(), QStringList{"fo90.txt"});
    QCOMPARE(driven.window().windowTitle(), QString("Dovrel 2"));
  }

  void save_as_writes_the_text_as_shown() {
    Driven driven(62);
    driven.input = path("fo90.txt");
    driven.press("Run");
    const QByteArray report = contents(path("fo90_o.txt"));

    driven.save_path = path("copy.txt");
    driven.press("SaveAs");
    QCOMPARE(contents(path("copy.txt")), report);
    QCOMPARE(driven.window().windowTitle(), QString("Dovrel 62 - copy.txt"));

    auto* memo = driven.control<QPlainTextEdit>("Memo1");
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "checked by hand");
    memo->moveCursor(QTextCursor::Start);
    QTest::keyClicks(memo, "Fo90 ");
    driven.save_path = path("copy.txt");  // replaces the earlier copy
    driven.press("SaveAs");

    QCOMPARE(driven.save_proposals, (QStringList{path("fo90_o.txt"), path("copy.txt")}));
    QCOMPARE(contents(path("copy.txt")), "Fo90 " + report + "checked by hand\n");
    QCOMPARE(contents(path("fo90_o.txt")), report);
  }

  // A sample name typed in Latin-1 comes back byte for byte.
  void save_as_keeps_a_latin1_report() {
    QByteArray analysis(kAnalysis);
    analysis.replace("Fo90", "Fo90\xE9");
    QVERIFY(write(path("fo90.txt"), analysis));
    Driven driven(2);
    driven.input = path("fo90.txt");
    driven.press("Run");
    const QByteArray report = contents(path("fo90_o.txt"));
    QVERIFY(report.contains("Fo90\xE9"));
    QVERIFY(driven.memo().contains(QString::fromLatin1("Fo90\xE9")));
    driven.save_path = path("copy.txt");
    driven.press("SaveAs");
    QCOMPARE(contents(path("copy.txt")), report);
  }

  void cancel_does_nothing() {
    Driven driven(62);
    driven.press("Run");
    driven.press("SaveAs");
    QCOMPARE(files(), QStringList{"fo90.txt"});
    QCOMPARE(driven.memo(), QString());
    QCOMPARE(driven.window().windowTitle(), QString("Dovrel 62"));

    driven.input = path("fo90.txt");
    driven.press("Run");
    const Snapshot before = snapshot(driven);
    driven.input.clear();
    driven.press("Run");
    driven.press("SaveAs");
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

    auto* title = driven.control<QLabel>("Label1");
    QCOMPARE(title->text(), caption);
    QCOMPARE(title->font().family(), QString("FreeSans"));
    QCOMPARE(title->font().pixelSize(), title_pixels);
    QCOMPARE(title->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    QCOMPARE(title->pos(), QPoint(232, 8));
    QVERIFY(title->width() >= title->fontMetrics().horizontalAdvance(caption));  // not cut
    QCOMPARE(driven.control<QLabel>("Label2")->text(),
             QString("Activity-composition program for minerals."));
    QCOMPARE(driven.control<QLabel>("Label4")->text(), QString("P kb"));
    QCOMPARE(driven.control<QLabel>("Label3")->text(), QString("T C"));
    QCOMPARE(driven.control<QLineEdit>("EditP")->text(), QString("6"));
    QCOMPARE(driven.control<QLineEdit>("EditT")->text(), QString("550"));
    QCOMPARE(driven.control<QPushButton>("Exit")->text(), QString("Close"));
    QCOMPARE(driven.control<QPushButton>("SaveAs")->text(), QString("Save As"));

    auto* run = driven.control<QPushButton>("Run");
    QCOMPARE(run->text(), QString("Run"));
    QCOMPARE(run->isDefault(), run_is_default);
    QCOMPARE(run->palette().color(QPalette::Button) == QColor(0, 0x80, 0x80), run_is_default);

    auto* memo = driven.control<QPlainTextEdit>("Memo1");
    QCOMPARE(memo->font().pixelSize(), 13);
    QVERIFY(QFontInfo(memo->font()).fixedPitch());
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!memo->isReadOnly());

    QVERIFY(driven.show());
    QCOMPARE(window.size(), QSize(609, 407));
    QCOMPARE(driven.control<QFrame>("Bevel1")->geometry(), QRect(0, 0, 609, 49));
    QCOMPARE(run->geometry(), QRect(8, 13, 75, 20));
    QCOMPARE(driven.control<QLineEdit>("EditT")->geometry(), QRect(472, 13, 32, 28));
    QCOMPARE(memo->geometry(), QRect(0, 49, 609, 358));
    window.resize(800, 600);
    QTRY_COMPARE(memo->geometry(), QRect(0, 49, 800, 551));
    QCOMPARE(driven.control<QFrame>("Bevel1")->width(), 800);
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
    auto* memo = driven.control<QPlainTextEdit>("Memo1");
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(driven.memo(), QString("\n"));
    QCOMPARE(driven.open_directories.size(), 0);

    auto* edit = driven.control<QLineEdit>("EditT");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(driven.open_directories.size(), runs ? 1 : 0);
    QCOMPARE(QFile::exists(path("fo90_o.txt")), runs);
  }

  void tab_order() {
    Driven driven(62);
    QVERIFY(driven.show());
    driven.control<QLineEdit>("EditP")->setFocus();
    QStringList order;
    for (int i = 0; i < 6; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"EditT", "Run", "Exit", "Memo1", "SaveAs", "EditP"}));
  }

  void close_ends_the_window() {
    Driven driven(2);
    QVERIFY(driven.show());
    driven.press("Exit");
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
