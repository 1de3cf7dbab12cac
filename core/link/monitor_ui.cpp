/*
 * Routes the monitor's user-interface calls through the MonitorUiServices pointer, which is read
 * atomically on each call. With none installed the calls do nothing and the question counts as
 * answered No. The status words are picked in English or Chinese by the current language.
 */
#include "core/link/monitor_ui.h"

#include <atomic>

#include "core/env/language.h"

namespace Brenno {

namespace {
std::atomic<MonitorUiServices*> g_monitorUiServices{nullptr};
}  // namespace

void InstallMonitorUiServices(MonitorUiServices* services) { g_monitorUiServices.store(services); }

MonitorUiServices* InstalledMonitorUiServices() { return g_monitorUiServices.load(); }

const wchar_t* TextStatusOnline() { return PickText(L"Online", L"在线"); }
const wchar_t* TextStatusOffline() { return PickText(L"Offline", L"脱机"); }
const wchar_t* TextStatusDownloading() { return PickText(L"Download", L"下载"); }

void MonitorNotify(int event, intptr_t value) {
  // Loads the pointer once, so a removal between the test and the call cannot leave it null.
  if (MonitorUiServices* ui = g_monitorUiServices.load()) ui->NotifyMainFrame(event, value);
}

void MonitorStatusText(const std::wstring& text, int colour) {
  if (MonitorUiServices* ui = g_monitorUiServices.load()) ui->ShowStatusText(text, colour);
}

void MonitorMessageBoxOk(const std::wstring& text, unsigned icon) {
  if (MonitorUiServices* ui = g_monitorUiServices.load()) ui->MessageBoxOk(text, icon);
}

int MonitorMessageBoxYesNo(const std::wstring& text, unsigned icon) {
  MonitorUiServices* ui = g_monitorUiServices.load();
  // With no services the question counts as answered No, so a Yes is never assumed.
  return ui != nullptr ? ui->MessageBoxYesNo(text, icon) : kAnswerNo;
}

void MonitorServeWaitingCalls() {
  if (MonitorUiServices* ui = g_monitorUiServices.load()) ui->ServeWaitingCalls();
}

void MonitorShowError(const std::wstring& message) {
  // An empty message shows no box.
  if (!message.empty()) MonitorMessageBoxOk(message, kIconStop);
}

}  // namespace Brenno
