// The viewer's windows, offscreen: the chart control, the dialogs and the whole program
// polling the fault-injecting slave.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fake_rtu_slave.h"
#include "peer_process.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"
#include "support/test_paths.h"
#include "support/test_budget.h"
#include "trend/ui/comm_set_dlg.h"
#include "trend/ui/curve_list_dlg.h"
#include "trend/ui/main_frame.h"
#include "trend/ui/message.h"
#include "trend/ui/trend_app.h"
#include "trend/ui/xgraph.h"
#include "viewer_language.h"

using namespace vandrel;
using trendtest::FakeRtuSlave;
using trendtest::ViewerLanguage;

namespace {

// Turns the UTF-8 paths the tests build into the wide strings the viewer's API takes.
std::wstring W(const std::string& s) { return platform::FromUtf8Lossy(s); }

// Runs the event loop until the condition holds or the time is up.
template <typename Condition>
bool WaitFor(Condition condition) {
  // Events are processed in 20 ms slices between checks. This lets queued signals, timers and the
  // results the poll thread posts reach the widgets. A condition that depends on the UI would not
  // change without this.
  return testsupport::WaitUntil(condition, [] { QApplication::processEvents(QEventLoop::AllEvents, 20); });
}

// Press and release are delivered synchronously at a widget-local point, with mapToGlobal giving
// the screen point. On release the buttons state is NoButton, because nothing is still held.
void Click(QWidget* w, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// A press, one move with the left button held and a release at the target: the widget sees a
// single drag from `from` to `to`.
void Drag(QWidget* w, QPointF from, QPointF to) {
  QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// Gives n points (i, slope·i); for example, Line(5, -2.0) has y values 0, -2, -4, -6 and -8.
std::vector<tagDataPoint> Line(int n, double slope) {
  std::vector<tagDataPoint> p;
  for (int i = 0; i < n; ++i) p.push_back({double(i), slope * i});
  return p;
}

// A settings file for the fake slave: one curve of `count` points from register 2000.
void WriteConfig(const std::string& path, uint16_t port, int count, int block) {
  platform::IniFile ini;
  TrendSettings s;
  s.HostPort = port;
  s.Timeout = testsupport::MillisecondsLeft();  // an answer a busy machine delays is still taken
  // The link settings and the curve list go into the same IniFile, which is written once at the
  // end.
  WriteCommSettings(ini, s);
  CurveList curves;
  auto c = std::make_unique<TrendCurve>();
  c->Count = count;
  c->BlockNum = static_cast<uint8_t>(block);
  curves.push_back(std::move(c));
  WriteTrendCurves(ini, curves);
  // A fatal assertion inside a helper returns only from the helper, so a failed save still lets
  // the calling test go on.
  ASSERT_TRUE(ini.Save(W(path)));
}

// Routes the viewer's info messages into a vector, so tests can check their text and count instead
// of showing them. The destructor removes the handler so nothing writes into a destroyed object.
class MessageCatcher {
 public:
  MessageCatcher() {
    SetInfoMessageHandler([this](const QString& m) { messages.push_back(m); });
  }
  ~MessageCatcher() { SetInfoMessageHandler(nullptr); }
  std::vector<QString> messages;
};

}  // namespace

TEST(TrendChart, SeriesAreSetPerIndexAndResetAllRemovesThem) {
  CXGraph chart;
  chart.resize(400, 300);
  const auto a = Line(10, 1.0), b = Line(5, -2.0);
  // Setting index 1 first makes two series and leaves index 0 empty until it is set.
  chart.SetData(b.data(), 5, 1);
  ASSERT_EQ(chart.SeriesCount(), 2);
  EXPECT_TRUE(chart.Series(0).empty());
  chart.SetData(a.data(), 10, 0);
  EXPECT_EQ(chart.Series(0), a);
  EXPECT_EQ(chart.Series(1), b);
  // The chart keeps its own copy.
  auto changed = a;
  changed[3].y = 99;
  EXPECT_EQ(chart.Series(0)[3].y, 3.0);
  // The range must cover both series: x from 0 to 9, and y from -8 (b's last point, -2·4) to 9
  // (a's last point).
  const QRectF range = chart.ViewRange();
  EXPECT_LE(range.left(), 0.0);
  EXPECT_GE(range.right(), 9.0);
  EXPECT_LE(range.top(), -8.0);
  EXPECT_GE(range.bottom(), 9.0);
  chart.ResetAll();
  EXPECT_EQ(chart.SeriesCount(), 0);
}

TEST(TrendChart, OperationsAndMenuCommandsSwitchTheMouseOperation) {
  CXGraph chart;
  EXPECT_EQ(chart.GetOperation(), CXGraph::kOpNone);
  // Each operation method paired with the operation number GetOperation must report after it.
  const struct {
    void (CXGraph::*call)();
    int op;
  } calls[] = {{&CXGraph::Zoom, 1}, {&CXGraph::ResetZoom, 2}, {&CXGraph::Pan, 3}, {&CXGraph::Cursor, 4}, {&CXGraph::NoOp, 5}};
  for (const auto& c : calls) {
    (chart.*c.call)();
    EXPECT_EQ(chart.GetOperation(), c.op);
  }
  // Each menu command id must switch to its paired operation. The size check makes MenuCommands
  // list exactly these ids.
  const std::map<int, int> menuOps = {{40000, 5}, {40002, 1}, {40003, 2}, {40004, 3}, {40011, 4}};
  ASSERT_EQ(CXGraph::MenuCommands().size(), menuOps.size());
  for (const auto& [id, text] : CXGraph::MenuCommands()) {
    ASSERT_TRUE(chart.ExecuteCommand(id)) << id;
    EXPECT_EQ(chart.GetOperation(), menuOps.at(id)) << text.toStdString();
  }
  // An id that is not in the list is refused with false.
  EXPECT_FALSE(chart.ExecuteCommand(40007));
}

TEST(TrendChart, ZoomPanAndResetZoomWithTheMouse) {
  CXGraph chart;
  chart.resize(500, 400);
  // 101 points on y = x, from 0 to 100.
  const auto a = Line(101, 1.0);
  chart.SetData(a.data(), 101, 0);
  const QRectF full = chart.ViewRange();
  chart.Zoom();
  // ToPixel maps data coordinates to widget pixels, so the drag spans x 20 to 40 and y 20 to 60
  // whatever the widget's size. The 0.5 tolerance absorbs pixel rounding.
  const QPointF from = chart.ToPixel({20, 20}), to = chart.ToPixel({40, 60});
  Drag(&chart, from, to);
  QRectF zoomed = chart.ViewRange();
  EXPECT_NEAR(zoomed.left(), 20, 0.5);
  EXPECT_NEAR(zoomed.right(), 40, 0.5);
  EXPECT_NEAR(zoomed.top(), 20, 0.5);
  EXPECT_NEAR(zoomed.bottom(), 60, 0.5);

  chart.Pan();
  const QRect area = chart.PlotArea();
  // Dragging right by half the plot's pixel width moves the view left by half its data width: the
  // width is 20, so left goes from 20 to 10.
  Drag(&chart, area.center(), area.center() + QPointF(area.width() / 2.0, 0));
  const QRectF panned = chart.ViewRange();
  EXPECT_NEAR(panned.left(), 10, 0.5);  // half the width of 20 to the left
  EXPECT_NEAR(panned.width(), zoomed.width(), 1e-9);

  chart.ResetZoom();
  // ResetZoom gives back exactly the range before the zoom and leaves the reset operation
  // selected.
  EXPECT_EQ(chart.ViewRange(), full);
  EXPECT_EQ(chart.GetOperation(), CXGraph::kOpResetZoom);
}

TEST(TrendChart, CursorFollowsClicksSnapsWhenAskedAndIsMirrored) {
  CXGraph chart;
  chart.resize(500, 400);
  const auto a = Line(11, 10.0);
  chart.SetData(a.data(), 11, 0);
  chart.SetCursorFlags(14);
  chart.Cursor();
  int reports = 0;
  // Only reports whose sender is this chart are counted, since the bool adds 0 or 1.
  QObject::connect(&chart, &CXGraph::cursorReported, [&](CXGraph* c) { reports += c == &chart; });
  // Without snapping, the cursor lands at the clicked data point, within pixel precision.
  Click(&chart, chart.ToPixel({4.3, 47}));
  EXPECT_EQ(reports, 1);
  EXPECT_NEAR(chart.GetCursorAbsolute(0).x, 4.3, 0.05);
  EXPECT_NEAR(chart.GetCursorAbsolute(0).y, 47, 0.5);
  // With snapping, the same click at (4.3, 47) moves to the nearest data point of Line(11, 10.0),
  // which is (4, 40).
  chart.ForceSnap(1);
  Click(&chart, chart.ToPixel({4.3, 47}));
  EXPECT_EQ(chart.GetCursorAbsolute(0), (tagDataPoint{4, 40}));

  // Mirroring: another chart's cursor moves the view's chart cursor.
  testsupport::TempDir dir;
  // A view on files in an empty directory, with its poll thread stopped before its chart is
  // checked.
  CTrendView view(W(dir.File("TrendConf.CFG")), W(dir.File("VandrelData")));
  view.StopPollThread();
  EXPECT_EQ(view.Chart()->CursorFlags(), 14u);
  EXPECT_FALSE(view.Chart()->Snaps());
  // A report from another chart puts the view's chart in cursor mode at that chart's cursor.
  view.OnChartCursor(&chart);
  EXPECT_EQ(view.Chart()->GetOperation(), CXGraph::kOpCursor);
  EXPECT_EQ(view.Chart()->GetCursorAbsolute(0), (tagDataPoint{4, 40}));
  view.Chart()->NoOp();
  view.OnChartCursor(view.Chart());  // its own report changes nothing
  EXPECT_EQ(view.Chart()->GetOperation(), CXGraph::kOpNone);
}

TEST(TrendDialogs, CommSetEnablesTheFieldsOfTheChosenInterfaceAndChecksOk) {
  // The expected window title, column texts and message below are the Chinese ones.
  const ViewerLanguage chinese(platform::kLanguageChinese);
  MessageCatcher catcher;
  CCommSetDlg dlg;
  // Default settings select the TCP interface: the IP edit is on, the serial boxes are off, and
  // the baud box still shows 9600.
  dlg.SetFields(CommSetFieldsFrom(TrendSettings()));
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ModbusTCP配置"));
  EXPECT_TRUE(dlg.HostIpEdit()->isEnabled());
  EXPECT_FALSE(dlg.BaudBox()->isEnabled());
  EXPECT_EQ(dlg.BaudBox()->currentText(), QStringLiteral("9600"));
  // Index 1 turns off the TCP edits and turns on every serial box. Index -1, with no choice made,
  // leaves the serial boxes on.
  dlg.InterfaceBox()->setCurrentIndex(1);
  EXPECT_FALSE(dlg.HostIpEdit()->isEnabled());
  EXPECT_FALSE(dlg.HostPortEdit()->isEnabled());
  for (QComboBox* box : {dlg.ComPortBox(), dlg.BaudBox(), dlg.DataBitsBox(), dlg.StopBitsBox(), dlg.ParityBox()})
    EXPECT_TRUE(box->isEnabled());
  dlg.InterfaceBox()->setCurrentIndex(-1);
  EXPECT_TRUE(dlg.BaudBox()->isEnabled());

  dlg.InterfaceBox()->setCurrentIndex(0);
  // 49 is one below the lower bound of 50. accept refuses it, leaves the result Rejected and posts
  // exactly one message. Then 50 is accepted, so the bound is inclusive.
  dlg.TimeoutEdit()->setText(QStringLiteral("49"));
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  ASSERT_EQ(catcher.messages.size(), 1u);
  EXPECT_EQ(catcher.messages[0], QStringLiteral("请正确输入超时时间，范围为50 ～ 3600000(毫秒)！"));
  dlg.TimeoutEdit()->setText(QStringLiteral("50"));
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(TrendDialogs, CurveListAddsEditsAndDeletesInPlace) {
  CurveList curves;
  // Five curves that differ only in start register, 1000 to 1004. Row 2 shows MD1002.
  for (int i = 0; i < 5; ++i) {
    auto c = std::make_unique<TrendCurve>();
    c->Start = 1000 + i;
    curves.push_back(std::move(c));
  }
  const ViewerLanguage chinese(platform::kLanguageChinese);
  CCurveListDlg dlg(curves);
  QTableWidget* list = dlg.List();
  ASSERT_EQ(list->rowCount(), 5);
  EXPECT_EQ(list->horizontalHeaderItem(1)->text(), QStringLiteral("寄存器首地址"));
  EXPECT_EQ(list->item(2, 1)->text(), QStringLiteral("MD1002"));
  EXPECT_EQ(list->item(0, 4)->text(), QStringLiteral("单精度浮点数"));

  std::vector<CurveParamFields> asked;
  // Stands in for the parameter dialog. It records the fields offered, edits them, and returns
  // true as if confirmed.
  dlg.AskParams = [&](CurveParamFields& f) {
    asked.push_back(f);
    f.StartText = L"3000";
    f.DataType = 1;
    return true;
  };
  dlg.OnAdd();
  ASSERT_EQ(curves.size(), 6u);
  // A new curve is offered with count 500, start 2000, device 1 and block 32.
  EXPECT_EQ(asked[0].CountText, L"500");
  EXPECT_EQ(asked[0].StartText, L"2000");
  EXPECT_EQ(asked[0].DevNoText, L"1");
  EXPECT_EQ(asked[0].BlockText, L"32");
  EXPECT_EQ(curves[5]->Start, 3000);
  EXPECT_EQ(curves[5]->Color, 255);
  EXPECT_EQ(list->item(5, 4)->text(), QStringLiteral("单精度浮点数(交换)"));

  list->clearSelection();
  // MultiSelection makes selectRow add rows. Deleting rows 1 and 3 of the six (1000–1004 and 3000)
  // leaves 1000, 1002, 1004 and 3000.
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  list->selectRow(1);
  list->selectRow(3);
  dlg.OnDelete();
  ASSERT_EQ(curves.size(), 4u);
  EXPECT_EQ(curves[1]->Start, 1002);
  EXPECT_EQ(curves[2]->Start, 1004);

  list->clearSelection();
  list->selectRow(0);
  dlg.AskParams = [](CurveParamFields& f) {
    f.DevNoText = L"9";
    return true;
  };
  // Only the device number changes, and the list's cell is updated in place.
  dlg.OnEdit();
  EXPECT_EQ(curves[0]->DevNo, 9);
  EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("9"));
}

TEST(TrendProgram, PollsAtStartPlotsTheCurveAndRendersTheWindow) {
  testsupport::TempDir dir;
  auto slave = FakeRtuSlave::ListenTcp();
  // Values are stored as floats. The later check casts the same expression to float, so the
  // comparison can be exact.
  for (int k = 0; k < 500; ++k)
    slave->SetFloat(static_cast<uint16_t>(2000 + 2 * k), static_cast<float>(50.0 * std::sin(k / 40.0) + k / 10.0));
  // 500 floats are 1000 registers. Blocks of 32 take 31 full reads and one of 8, as checked below.
  WriteConfig(dir.File("TrendConf.CFG"), slave->Port(), 500, 32);

  CTrendApp app(W(dir.path()));
  EXPECT_EQ(app.TrendConfFile(), W(dir.File("TrendConf.CFG")));
  ASSERT_TRUE(app.InitInstance());
  CMainFrame* frame = app.MainFrame();
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Vandrel"));
  CTrendView* view = frame->View();
  // Polling runs on another thread and its results reach the chart through events. So the wait is
  // for a finished cycle, 500 plotted points and the busy state cleared.
  ASSERT_TRUE(WaitFor([&] { return view->Poller().CompletedCycles() >= 1 && view->Chart()->SeriesCount() == 1 &&
                                   view->Chart()->Series(0).size() == 500 && !view->Busy(); }));
  // Handles events still queued after the wait, before the checks and the window grab.
  QApplication::processEvents();

  const auto requests = slave->Requests();
  ASSERT_EQ(requests.size(), 32u);
  EXPECT_EQ(requests.back().quantity, 8);
  const auto& series = view->Chart()->Series(0);
  for (int k = 0; k < 500; ++k) {
    ASSERT_EQ(series[k].x, k);
    ASSERT_EQ(series[k].y, static_cast<float>(50.0 * std::sin(k / 40.0) + k / 10.0)) << k;
  }
  // Refreshes the status pane and action states before they are read.
  frame->UpdateCommandUi();
  EXPECT_EQ(frame->LinkPane()->text(), QStringLiteral("Connected"));

  // Toolbar buttons are marked by the chart's operation.
  frame->Action(ID_CHART_ZOOM)->trigger();
  EXPECT_EQ(view->Chart()->GetOperation(), CXGraph::kOpZoom);
  EXPECT_TRUE(frame->Action(ID_CHART_ZOOM)->isChecked());
  frame->Action(ID_CHART_NOOP)->trigger();
  EXPECT_FALSE(frame->Action(ID_CHART_ZOOM)->isChecked());
  EXPECT_TRUE(frame->Action(ID_CHART_NOOP)->isChecked());
  EXPECT_EQ(frame->Action(ID_REFRESH)->toolTip(), QStringLiteral("Refresh"));
  EXPECT_EQ(frame->Action(ID_REFRESH)->statusTip(), QStringLiteral("Read the curves again"));

  // A picture of the window with its curve.
  view->Chart()->SetCursorAbsolute(0, series[250], true);
  const QImage image = frame->grab().toImage();
  const std::string png = testsupport::BinaryDir() + "/trend_window.png";
  ASSERT_TRUE(image.save(QString::fromStdString(png)));
  // Counts pixels whose summed RGB distance to series 0's colour is below 60. More than 300 shows
  // a curve was drawn. A pixel off by 20 in each channel sums to 60 and is not counted.
  int curvePixels = 0;
  const QColor curveColor = CXGraph::SeriesColor(0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      curvePixels += std::abs(c.red() - curveColor.red()) + std::abs(c.green() - curveColor.green()) +
                         std::abs(c.blue() - curveColor.blue()) < 60;
    }
  EXPECT_GT(curvePixels, 300);

  // Refresh with tracing on polls once more and writes the day's trace file.
  frame->Action(ID_TRACE)->trigger();
  EXPECT_TRUE(frame->Action(ID_TRACE)->isChecked());
  // Clearing the requests means the count after the refresh is only the second cycle's 32 reads.
  slave->ClearRequests();
  frame->Action(ID_REFRESH)->trigger();
  ASSERT_TRUE(WaitFor([&] { return view->Poller().CompletedCycles() >= 2; }));
  EXPECT_EQ(slave->Requests().size(), 32u);
  const std::wstring traceFile = view->Poller().Log().FileFor(std::chrono::system_clock::now());
  EXPECT_TRUE(std::filesystem::exists(platform::ToUtf8Lossy(traceFile)));
  // Ends the application explicitly while the slave and the directory are still alive.
  app.ExitInstance();
}

TEST(TrendProgram, UnreachableSlaveShowsNotConnectedAndSavedSettingsReplaceTheLink) {
  testsupport::TempDir dir;
  // Nothing listens on this port, so the first cycle fails and the not-connected text appears.
  const int freePort = trendtest::FreeTcpPort();
  WriteConfig(dir.File("TrendConf.CFG"), static_cast<uint16_t>(freePort), 10, 8);
  const ViewerLanguage chinese(platform::kLanguageChinese);
  CTrendApp app(W(dir.path()));
  ASSERT_TRUE(app.InitInstance());
  CMainFrame* frame = app.MainFrame();
  CTrendView* view = frame->View();
  ASSERT_TRUE(WaitFor([&] { return view->LinkStatusText() == QStringLiteral("未连接") && !view->Busy(); }));
  frame->UpdateCommandUi();
  EXPECT_EQ(frame->LinkPane()->text(), QStringLiteral("未连接"));

  // The communication dialog, confirmed with a slave that answers: the next cycle connects. The
  // timeout typed is as long as the test may still take (at most what the dialog takes).
  auto slave = FakeRtuSlave::ListenTcp();
  // Capped at 3600000, the top of the timeout range the dialog accepts.
  const int timeout = std::min(testsupport::MillisecondsLeft(), 3600000);
  // trigger runs the dialog modally. This zero-delay timer fires inside the dialog's event loop
  // and finds the dialog through activeModalWidget.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<CCommSetDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    dlg->HostPortEdit()->setText(QString::number(slave->Port()));
    dlg->TimeoutEdit()->setText(QString::number(timeout));
    dlg->accept();
  });
  frame->Action(ID_COMM_CONFIG)->trigger();
  // When trigger returns, the view and the file already hold the new port and timeout.
  EXPECT_EQ(view->Settings().HostPort, slave->Port());
  platform::IniFile ini;
  ASSERT_TRUE(ini.Load(W(dir.File("TrendConf.CFG"))));
  EXPECT_EQ(ini.GetInt("ComSet", "Timeout", 0), timeout);
  EXPECT_EQ(ini.GetInt("ComSet", "HostPort", 0), slave->Port());
  frame->Action(ID_REFRESH)->trigger();
  ASSERT_TRUE(WaitFor([&] { return view->LinkStatusText() == QStringLiteral("已连接"); }));
  // 10 points are 20 registers: reads of 8, 8 and 4.
  ASSERT_TRUE(WaitFor([&] { return slave->Requests().size() == 3u; }));

  // "保存" in the curve list saves the list and restarts polling, which reads once more.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<CCurveListDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    dlg->AskParams = [](CurveParamFields& f) {
      f.CountText = L"4";
      return true;
    };
    // Adds a curve of 4 points with the other offered defaults.
    dlg->OnAdd();
    dlg->accept();
  });
  frame->Action(ID_CURVE_CONFIG)->trigger();
  ASSERT_TRUE(ini.Load(W(dir.File("TrendConf.CFG"))));
  EXPECT_EQ(ini.GetInt("Trend", "Count", 0), 2);
  EXPECT_EQ(ini.GetInt("Trend", "Count1", 0), 4);
  // Restarting reads the first curve again (3 reads). The new curve's 8 registers fit one read of
  // block 32.
  ASSERT_TRUE(WaitFor([&] { return slave->Requests().size() == 3u + 3u + 1u; }));
  app.ExitInstance();
}

// A save that fails is said with its reason; the dialog stays open with what was typed, and
// neither the file nor the viewer's settings change: a read-only settings file for the link
// settings, the file-size limit for the curve list.
TEST(TrendProgram, AFailedSaveIsSaidAndKeepsTheDialogOpen) {
  namespace fs = std::filesystem;
  testsupport::TempDir dir;
  const std::string conf = dir.File("TrendConf.CFG");
  WriteConfig(conf, static_cast<uint16_t>(trendtest::FreeTcpPort()), 10, 8);
  auto contents = [&conf] {
    std::ifstream in(conf, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = contents();
  CTrendApp app(W(dir.path()));
  ASSERT_TRUE(app.InitInstance());
  CMainFrame* frame = app.MainFrame();
  CTrendView* view = frame->View();
  const TrendSettings settings = view->Settings();
  MessageCatcher catcher;

  // With write permission removed, saving the link settings fails as read-only.
  fs::permissions(conf, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  bool stayedOpen = false;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<CCommSetDlg*>(QApplication::activeModalWidget());
    // With no modal dialog, stayedOpen stays false and the check below fails.
    if (dlg == nullptr) return;
    dlg->HostPortEdit()->setText(QStringLiteral("502"));
    dlg->accept();
    // This is checked right after the failed accept, still inside the dialog's loop. reject then
    // closes the dialog so trigger returns.
    stayedOpen = dlg->isVisible() && dlg->HostPortEdit()->text() == QStringLiteral("502");
    dlg->reject();
  });
  frame->Action(ID_COMM_CONFIG)->trigger();
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(catcher.messages.size(), 1u);
  EXPECT_EQ(catcher.messages[0], ToQString(SaveFailedMessage(W(conf), L"The file is read-only")));
  EXPECT_EQ(view->Settings(), settings);

  // Restores owner write, so the second failure comes only from the size limit.
  fs::permissions(conf, fs::perms::owner_write, fs::perm_options::add);
  stayedOpen = false;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<CCurveListDlg*>(QApplication::activeModalWidget());
    if (dlg == nullptr) return;
    dlg->AskParams = [](CurveParamFields&) { return true; };
    dlg->OnAdd();
    {
      // The limit equals the current file size, so writing the longer list must fail. The scope
      // ends before reject, so only this save is limited.
      const testsupport::ScopedFileSizeLimit limit(before.size());
      dlg->accept();
    }
    // Two rows: the original curve and the added one, still shown after the failed save.
    stayedOpen = dlg->isVisible() && dlg->List()->rowCount() == 2;
    dlg->reject();
  });
  frame->Action(ID_CURVE_CONFIG)->trigger();
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(catcher.messages.size(), 2u);
  EXPECT_EQ(catcher.messages[1], ToQString(SaveFailedMessage(W(conf), L"The file is larger than the system allows")));
  // The file is byte for byte unchanged after both failed saves.
  EXPECT_EQ(contents(), before);
  app.ExitInstance();
}

int main(int argc, char** argv) {
  // Set before QApplication exists, since the platform plugin is chosen when it is built. This
  // lets the windows work without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
