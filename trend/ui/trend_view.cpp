/*
 * Implements the chart window, which loads the settings and curves from the configuration file and
 * hands copies of them to a TrendPoller, whose thread polls the link. It then copies the polled
 * points back into the curves and passes each curve to the CXGraph chart. The poll thread reaches
 * the view only through queued calls posted to the application object and guarded by a QPointer,
 * so a view that has been destroyed in the meantime ignores them. Commands from the menu and
 * toolbar arrive through OnCommand. The configuration dialogs write the file first and then
 * republish to the poller; the poll thread is restarted when the curve list is accepted.
 */
#include "trend/ui/trend_view.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>

#include "trend/config/dialog_checks.h"
#include "trend/ui/comm_set_dlg.h"
#include "trend/ui/curve_list_dlg.h"
#include "trend/ui/message.h"

namespace vandrel {

CTrendView::CTrendView(std::wstring confFile, std::wstring traceBase, QWidget* parent,
                       TrendPoller::LinkFactory linkFactory)
    : QWidget(parent), confFile_(std::move(confFile)), poller_(std::make_unique<TrendPoller>(std::move(linkFactory))) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setCursor(Qt::ArrowCursor);
  poller_->Log().SetBase(traceBase);

  // Runs before the chart exists and before the thread starts, so the poller already holds the
  // settings and curves when it first polls.
  LoadTrendConfig();
  chart_ = new CXGraph(this);
  chart_->setGeometry(rect());
  chart_->show();
  chart_->SetData(nullptr, 0, 0, 0, 0, false);
  chart_->SetCursorFlags(14);
  chart_->ForceSnap(0);
  connect(chart_, &CXGraph::contextMenuRequested, this, &CTrendView::OnChartContextMenu);
  connect(chart_, &CXGraph::cursorReported, this, &CTrendView::OnChartCursor);
  // Called once directly so that each loaded curve reaches the chart before any poll reports,
  // using whatever points the poller holds at that moment.
  OnTrendDataReady();

  // The poll thread reaches the window only through posted calls, so a stop request never
  // waits for the window.
  QPointer<CTrendView> self(this);
  poller_->SetBusyHandler([self](bool on) {
    QMetaObject::invokeMethod(
        qApp, [self, on] { if (self) self->OnTrendBusy(on); }, Qt::QueuedConnection);
  });
  poller_->SetDataReadyHandler([self] {
    QMetaObject::invokeMethod(
        qApp, [self] { if (self) self->OnTrendDataReady(); }, Qt::QueuedConnection);
  });
  StartPollThread();
}

CTrendView::~CTrendView() {
  // Stops the thread first so that no further calls are posted. A wait cursor that is still set is
  // popped, because the override cursor belongs to the whole application.
  StopPollThread();
  if (busy_) OnTrendBusy(false);
  chart_->ResetAll();
  curves_.clear();
}

void CTrendView::LoadTrendConfig() {
  vandrel::LoadTrendConfig(confFile_, settings_, curves_);
  PublishToPoller();
}

bool CTrendView::SaveTrendConfig(std::wstring* reason) { return vandrel::SaveTrendConfig(confFile_, curves_, reason); }

void CTrendView::PublishToPoller() {
  poller_->SetSettings(settings_);
  poller_->SetCurves(curves_);
}

void CTrendView::StartPollThread() { poller_->StartPollThread(); }

void CTrendView::StopPollThread() { poller_->StopPollThread(); }

void CTrendView::WriteTraceLine(const std::wstring& text) { poller_->Log().WriteTraceLine(text); }

void CTrendView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (chart_ && chart_->isVisibleTo(this)) chart_->setGeometry(rect());
}

void CTrendView::OnTrendDataReady() {
  // Set i belongs to curve i, and only min(polled, slots) points are copied. For example, 300
  // polled points into 200 slots copy the first 200. Curves without a polled set keep the points
  // they already have.
  const auto points = poller_->CurvePoints();
  for (size_t i = 0; i < curves_.size(); ++i) {
    TrendCurve& curve = *curves_[i];
    if (i < points.size()) {
      const size_t n = std::min(points[i].size(), curve.Points.size());
      std::copy(points[i].begin(), points[i].begin() + static_cast<long>(n), curve.Points.begin());
    }
    // Count is clamped to 0..kCurvePointSlots, so a negative count shows nothing and a larger one
    // is capped. The value i selects the chart's data set.
    chart_->SetData(curve.Points.data(), std::clamp(curve.Count, 0, kCurvePointSlots), static_cast<int>(i), 0, 0,
                    false);
  }
  chart_->update();
  emit dataReady();
}

void CTrendView::OnTrendBusy(bool busy) {
  // Pairs each setOverrideCursor with exactly one restoreOverrideCursor, even if the same state is
  // reported twice.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
  emit busyChanged(busy);
}

bool CTrendView::OnCommand(int id) {
  switch (id) {
    case ID_COMM_CONFIG: OnCommConfig(); return true;
    case ID_CURVE_CONFIG: OnCurveConfig(); return true;
    case ID_REFRESH: poller_->RequestPoll(); return true;
    case ID_CHART_ZOOM: chart_->Zoom(); return true;
    case ID_CHART_RESET_ZOOM: chart_->ResetZoom(); return true;
    case ID_CHART_CURSOR: chart_->Cursor(); return true;
    case ID_CHART_NOOP: chart_->NoOp(); return true;
    case ID_CHART_PAN: chart_->Pan(); return true;
    case ID_TRACE: poller_->SetTrace(!poller_->Trace()); return true;
    default: return false;
  }
}

bool CTrendView::IsCommandChecked(int id) const {
  // The chart holds a single operation, so at most one of the five chart ids is checked at a time.
  const int op = chart_->GetOperation();
  switch (id) {
    case ID_CHART_ZOOM: return op == CXGraph::kOpZoom;
    case ID_CHART_RESET_ZOOM: return op == CXGraph::kOpResetZoom;
    case ID_CHART_CURSOR: return op == CXGraph::kOpCursor;
    case ID_CHART_NOOP: return op == CXGraph::kOpNone;
    case ID_CHART_PAN: return op == CXGraph::kOpPan;
    case ID_TRACE: return poller_->Trace();
    default: return false;
  }
}

void CTrendView::OnCommConfig() {
  CCommSetDlg dlg(this);
  dlg.SetFields(CommSetFieldsFrom(settings_));
  // The settings take effect once they are in the file; a failed save keeps the dialog open.
  dlg.Save = [this](const CommSetFields& fields) -> std::optional<std::wstring> {
    const TrendSettings settings = CommSettingsFrom(fields, settings_);
    std::wstring reason;
    if (!SaveCommSettings(confFile_, settings, &reason)) return SaveFailedMessage(confFile_, reason);
    settings_ = settings;
    return std::nullopt;
  };
  if (dlg.exec() != QDialog::Accepted) return;
  poller_->SetSettings(settings_);
  poller_->MarkLinkKindNone();
}

void CTrendView::OnCurveConfig() {
  CCurveListDlg dlg(curves_, this);
  dlg.Save = [this]() -> std::optional<std::wstring> {
    std::wstring reason;
    if (SaveTrendConfig(&reason)) return std::nullopt;
    return SaveFailedMessage(confFile_, reason);
  };
  // After an accepted save, the thread is stopped while the chart is reset and the new list is
  // published, and then it is started again.
  const bool save = dlg.exec() == QDialog::Accepted;
  if (save) {
    StopPollThread();
    chart_->ResetAll();
    PublishToPoller();
    StartPollThread();
  } else {
    // The edits stay in the list; the next Refresh polls them.
    PublishToPoller();
  }
}

QString CTrendView::LinkStatusText() const {
  // Status 1 and status 0 map to texts; any other value gives an empty string.
  switch (poller_->LinkStatus()) {
    case 1: return PickQText(L"Connected", L"已连接");
    case 0: return PickQText(L"Not connected", L"未连接");
    default: return QString();
  }
}

void CTrendView::OnChartContextMenu(CXGraph* chart, QPoint globalPos) {
  QMenu menu(chart);
  // The menu is rebuilt from CXGraph::MenuCommands on each request. Each action carries its
  // command id in its data, and a dismissed menu returns null, so nothing runs.
  for (const auto& [id, text] : CXGraph::MenuCommands()) {
    QAction* action = menu.addAction(text);
    action->setData(id);
  }
  if (QAction* chosen = menu.exec(globalPos)) chart->ExecuteCommand(chosen->data().toInt());
}

void CTrendView::OnChartCursor(CXGraph* chart) {
  // Ignores a null chart and this view's own chart, so the view only follows other charts. It
  // switches this chart to cursor mode and copies cursor 0's absolute position into it.
  if (!chart || chart == chart_) return;
  chart_->Cursor();
  chart_->SetCursorAbsolute(0, chart->GetCursorAbsolute(0), true);
  chart_->update();
}

}  // namespace vandrel
