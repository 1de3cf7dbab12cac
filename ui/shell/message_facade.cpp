#include "ui/shell/message_facade.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>

#include "core/env/language.h"
#include "core/project/message_box.h"
#include "platform/file_util.h"
#include "platform/text_codec.h"
#include "ui/shell/ui_dispatcher.h"
#include "ui/widgets/inplace_focus.h"

namespace Brenno {

namespace {
std::atomic<MessageFacade*> g_facade{nullptr};

// Runs a box or dialog of the facade on the GUI thread; after it the keys go back to the window
// and the widget that had them, whichever path asked (a real box takes them, and on a desktop
// without window manager nothing gives them back).
template <class Ask>
auto KeysComeBack(Ask ask) {
  decltype(ask()) result{};
  RunOnUiThread([&] {
    const FocusReturn back;
    result = ask();
  });
  return result;
}

int Show(MessageButtons buttons, MessageIcon icon, const std::wstring& text) {
  if (MessageFacade* facade = g_facade.load()) {
    return KeysComeBack([&] { return facade->ShowMessage(buttons, icon, text); });
  }
  std::cerr << platform::ToUtf8Lossy(text) << std::endl;
  return buttons == MessageButtons::Ok ? kIdOk : kIdCancel;
}

// The core's message boxes over the installed facade. A box closed without an answer is an
// OK for the OK box and a No for the question.
class FacadeMessageBoxes : public MessageBoxServices {
 public:
  int MessageBoxOk(const std::wstring& text, int icon) override {
    Show(MessageButtons::Ok, IconForFlag(static_cast<unsigned>(icon)), text);
    return kMessageResultOk;
  }
  int MessageBoxYesNo(const std::wstring& text, int icon) override {
    const MessageButtons buttons = (icon & kMessageDefaultNo) != 0 ? MessageButtons::YesNoDefaultNo : MessageButtons::YesNo;
    const MessageIcon shown = IconForFlag(static_cast<unsigned>(icon & ~kMessageDefaultNo));
    return Show(buttons, shown, text) == kIdYes ? kMessageResultYes : kMessageResultNo;
  }
};

FacadeMessageBoxes g_messageBoxes;

bool AskPath(FileDialogKind kind, std::wstring& path) {
  MessageFacade* facade = g_facade.load();
  if (facade == nullptr || !KeysComeBack([&] { return facade->AskFilePath(kind, path); })) return false;
  RememberDialogFolder(path);
  return true;
}

// The folder of the file last chosen in a file dialog.
std::mutex g_lastFolderMutex;
std::wstring g_lastFolder;

// The user's home folder, without a trailing "/"; empty when HOME is not set.
std::wstring HomeFolder() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? platform::Utf8ToWide(home).value_or(std::wstring()) : std::wstring();
}
}  // namespace

MessageIcon IconForFlag(unsigned flag) {
  switch (flag) {
    case 0x10: return MessageIcon::Hand;
    case 0x20: return MessageIcon::Question;
    case 0x30: return MessageIcon::Exclamation;
    default: return MessageIcon::Asterisk;
  }
}

void InstallMessageFacade(MessageFacade* facade) {
  g_facade.store(facade);
  InstallMessageBoxServices(facade != nullptr ? &g_messageBoxes : nullptr);
}
MessageFacade* InstalledMessageFacade() { return g_facade.load(); }

int ShowMessageBox(MessageButtons buttons, MessageIcon icon, const std::wstring& text) { return Show(buttons, icon, text); }

int MessageBoxYesNoCancel(const std::wstring& text) {
  return Show(MessageButtons::YesNoCancel, MessageIcon::Question, text);
}

bool AskOpenProjectPath(std::wstring& path) { return AskPath(FileDialogKind::OpenProject, path); }
bool AskSaveProjectPath(std::wstring& path) { return AskPath(FileDialogKind::SaveProject, path); }
bool AskPmwFilePath(std::wstring& path) { return AskPath(FileDialogKind::OpenPmw, path); }

bool AskPlcPassword(std::vector<uint8_t>& block) {
  MessageFacade* facade = g_facade.load();
  return facade != nullptr && KeysComeBack([&] { return facade->AskPlcPassword(block); });
}

std::wstring DefaultProjectFolder() { return HomeFolder() + L"/DravomelFiles/"; }

std::wstring FolderOfPath(const std::wstring& path) {
  const size_t last = path.find_last_of(L"/\\");
  return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

void RememberDialogFolder(const std::wstring& chosenPath) {
  const std::lock_guard<std::mutex> lock(g_lastFolderMutex);
  g_lastFolder = FolderOfPath(chosenPath);
}

std::wstring InitialDialogFolder(const std::wstring& path) {
  const std::wstring folder = FolderOfPath(path);
  if (!folder.empty() && platform::FolderExists(folder)) return folder;
  {
    const std::lock_guard<std::mutex> lock(g_lastFolderMutex);
    if (!g_lastFolder.empty() && platform::FolderExists(g_lastFolder)) return g_lastFolder;
  }
  const std::wstring projects = DefaultProjectFolder();
  std::error_code error;
  std::filesystem::create_directories(platform::ToUtf8Lossy(projects), error);
  if (platform::FolderExists(projects)) return projects;
  const std::wstring home = HomeFolder() + L"/";
  return platform::FolderExists(home) ? home : std::wstring(L"/");
}

const wchar_t* TextAskSaveChanges() {
  return PickText(L"Do you want to save the changes to your project?", L"您要将改动存入项目吗?");
}

}  // namespace Brenno
